#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One name and value of a form, in the order the form sends them.
struct FormField {
    QString name;
    QString value;
};

// Form values as the services read them: the text in the service's code page, each byte written
// as itself for "A"-"Z", "a"-"z", "0"-"9" and as "%" and two upper-case hexadecimal digits for
// any other (a space is "%20", never "+").
class FormEncoder {
public:
    enum class Charset { Cp932, EucJp };

    static QByteArray encode(const QString &text, Charset charset = Charset::Cp932);
    // name=E(value)&… in the fields' order; names are written as they are.
    static QByteArray body(const QList<FormField> &fields, Charset charset = Charset::Cp932);
    // The characters of text that the code page cannot hold (each once, in the order met); they
    // would reach the service as "?".
    static QString unrepresentable(const QString &text, Charset charset = Charset::Cp932);
};
