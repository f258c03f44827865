#pragma once

#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QStringList>

#include "base/SettingsSource.h"
#include "platform/MecabTagger.h"
#include "post/ImeReading.h"
#include "post/ShosaiYomi.h"
#include "post/SpeakTextBox.h"
#include "post/TextBoxPort.h"
#include "post/widgets/QtTextClipboard.h"
#include "post/widgets/TextBoxFilter.h"

// The shipped dictionaries, loaded once for all tests.
const ShosaiYomi &shippedYomi();

class MapSettings : public SettingsSource
{
public:
    QString value(Setting s) const override { return values.value(s, QStringLiteral("0")); }
    QMap<Setting, QString> values;
};

class RecordingVoice : public TextBoxVoice
{
public:
    void speak(const QString &text) override { spoken.append(text); }
    void stop() override { spoken.append(QStringLiteral("<stop>")); }
    QStringList spoken;
};

// A speaking text box over real widgets: keys sent with QTest go through the filter.
struct TextBoxHarness {
    TextBoxHarness();

    // A box holding text with the caret at caret (and selLength units selected after it).
    void attachLine(const QString &text, int caret, int selLength = 0);
    void attachPlain(const QString &text, int caret, int selLength = 0);
    // What the keys made the box say, joined by " / ".
    QString said();

    MapSettings settings;
    RecordingVoice voice;
    QtTextClipboard clipboard;
    MecabTagger tagger;
    SpeakTextBox speak;
    ImeReading ime;
    TextBoxFilter filter;
    QLineEdit line;
    QPlainTextEdit plain;
};
