#pragma once

#include "post/FormEncoder.h"

#include <QList>
#include <QString>

// A form of a page as a browser reads it: its action and the inputs it would send (hidden and
// text inputs, and the named submit button). Tags and attribute names in any case, attribute
// values quoted with " or ', or not quoted, in any order; character references decoded.
struct HtmlForm {
    QString action;
    QList<FormField> fields;

    // Every form of the page in page order; inputs outside any form make a form without action.
    static QList<HtmlForm> parse(const QString &page);
    // The value of the last input of that name (case ignored) on the page; empty when the page
    // has no such input.
    static QString lastInputValue(const QString &page, const QString &name);
};
