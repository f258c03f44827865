#pragma once

#include <QList>
#include <QString>

// Comparison "as text": upper and lower case, and the half-width and full-width forms of a
// character, count as equal. An exact comparison is plain QString equality.
class TextCompare
{
public:
    // Half-width katakana and sound marks (U+FF66-FF9F) become full-width katakana; a kana followed
    // by "ﾞ" or "ﾟ" becomes one voiced character where one exists (ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ),
    // otherwise each widens alone (ｱﾞ -> ア゛). The half-width punctuation U+FF61-FF65 (｡｢｣､･)
    // and everything else stay as they are.
    // With punctuation, ｡｢｣､･ widen too.
    static QString halfKanaToWide(const QString &s, bool punctuation = false);

    // The form in which texts are compared: half-width kana and punctuation widened, full-width
    // ASCII (U+FF01-FF5E), the ideographic space and the other width variants of U+FFE0-FFEE
    // narrowed, then case-folded. The result may be shorter than s (ｶﾞ becomes one character).
    static QString fold(const QString &s);
    // Whether fold(s) is s itself (a quick test that may say no for some texts that do fold to
    // themselves).
    static bool foldsToItself(QStringView s);

    static bool equal(const QString &a, const QString &b);
    // Where needle first occurs in hay at or after from, compared as text; -1 when it does not.
    // Positions are those of hay itself; matchedLength (when given) receives how many characters of
    // hay the occurrence covers, which differs from the needle's length when widths differ.
    static qsizetype indexOf(
        const QString &hay, const QString &needle, qsizetype from = 0, qsizetype *matchedLength = nullptr);
    static bool contains(const QString &hay, const QString &needle);

private:
    // fold(s), with origin[i] = the position in s of the character that gave folded[i], and
    // origin[folded.size()] = s.size().
    static QString foldMapped(const QString &s, QList<qsizetype> *origin);
};
