#include "Cp932.h"

#include "IcuConverter.h"

namespace
{

IcuConverter &converter()
{
    thread_local IcuConverter cp932("windows-31j");
    return cp932;
}

} // namespace

QByteArray Cp932::encode(const QString &text)
{
    return converter().fromUnicode(text);
}

QString Cp932::decode(const QByteArray &bytes)
{
    return converter().toUnicode(bytes);
}

qsizetype Cp932::byteLength(const QString &text)
{
    return encode(text).size();
}
