/*
 * Turns a Qt input-method event into an ImeUpdate: the committed and preedit strings, the cursor
 * inside the preedit, the first background-coloured span as the target clause, and the sorted,
 * distinct starts of underlined spans as clause starts.
 */
#include "post/widgets/ImeEvent.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

#include <algorithm>

ImeUpdate imeUpdateFrom(const QInputMethodEvent &event)
{
    ImeUpdate u;
    u.commit = event.commitString();
    u.preedit = event.preeditString();
    // With no Cursor attribute the cursor sits at the preedit's end; a Cursor attribute is clamped
    // into 0..preedit length.
    u.cursor = u.preedit.size();
    for (const QInputMethodEvent::Attribute &a : event.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            u.cursor = std::clamp<qsizetype>(a.start, 0, u.preedit.size());
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = a.value.value<QTextFormat>().toCharFormat();
            // Only the first non-empty background span is kept, while targetStart is still
            // negative.
            if (format.background().style() != Qt::NoBrush && u.targetStart < 0 && a.length > 0) {
                u.targetStart = a.start;
                u.targetLength = a.length;
            }
            if ((format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
                && !u.clauseStarts.contains(a.start))
                u.clauseStarts.append(a.start);
        }
    }
    std::sort(u.clauseStarts.begin(), u.clauseStarts.end());
    return u;
}
