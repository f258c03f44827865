/*
 * Builds a speaking text box over real Qt widgets for the tests. The constructor wires the
 * speaker, the IME reader and the key filter to a settings map, a recording voice and a MeCab
 * tagger. The attach methods give the filter a line edit or a plain text edit in a known caret
 * state. said() drains what the voice recorded.
 */
#include "TextBoxHarness.h"

#include <QTextCursor>

const ShosaiYomi &shippedYomi()
{
    // Function-local statics: the dictionaries load on the first call only, and every later caller
    // shares the same instance.
    static ShosaiYomi yomi;
    static bool loaded = false;
    if (!loaded) {
        yomi.load(QStringLiteral(TALVORO_SOURCE_DATA));
        loaded = true;
    }
    return yomi;
}

// Members are built in their declaration order, so settings, voice, clipboard and tagger exist
// before speak and ime take them. The settings callback writes straight into the MapSettings map.
TextBoxHarness::TextBoxHarness()
    : speak(shippedYomi(), settings, [this](Setting s, const QString &v) { settings.values[s] = v; }, voice,
            clipboard)
    , ime(speak, shippedYomi(), settings, voice,
          [this](const QString &text) { return ImeReading::mecabReading(tagger, text); })
    , filter(speak, &ime)
{
    // The tagger opens only after the members are built. The ime lambda captures this and reaches
    // the tagger only when a reading is asked for. Tests check isOpen() before relying on MeCab.
    tagger.open();
}

void TextBoxHarness::attachLine(const QString &text, int caret, int selLength)
{
    line.setText(text);
    // The caret or selection is set before attach, so the filter starts from this state. With
    // selLength 0 only the caret is placed.
    if (selLength > 0)
        line.setSelection(caret, selLength);
    else
        line.setCursorPosition(caret);
    filter.attach(&line);
}

void TextBoxHarness::attachPlain(const QString &text, int caret, int selLength)
{
    plain.setPlainText(text);
    QTextCursor cursor = plain.textCursor();
    cursor.setPosition(caret);
    // Moving to caret + selLength while keeping the anchor selects selLength units after the
    // caret. With selLength 0 it leaves a bare caret at caret.
    cursor.setPosition(caret + selLength, QTextCursor::KeepAnchor);
    plain.setTextCursor(cursor);
    filter.attach(&plain);
}

QString TextBoxHarness::said()
{
    const QString out = voice.spoken.join(QStringLiteral(" / "));
    // Clearing after each read means every call returns only what was spoken since the previous
    // call.
    voice.spoken.clear();
    return out;
}
