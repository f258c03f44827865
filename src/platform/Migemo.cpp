/*
 * Wraps one C/Migemo handle. open() first drops any earlier handle, then loads the dictionary file
 * and keeps the handle only when the library reports it enabled. query() passes the text as UTF-8
 * bytes, copies the answer into a QString and hands the buffer back to the library.
 * findDictionary() supplies the path that open() expects.
 */
#include "platform/Migemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <migemo.h>

const QString Migemo::SystemDictionary = QStringLiteral("/usr/share/cmigemo/utf-8/migemo-dict");

Migemo::~Migemo()
{
    close();
}

bool Migemo::open(const QString &dictPath)
{
    close();
    if (dictPath.isEmpty() || !QFileInfo(dictPath).isFile())
        return false;
    m_handle = migemo_open(QFile::encodeName(dictPath).constData());
    // A handle that was created but whose dictionary did not load is closed here, so isOpen()
    // stays false and every query gives the empty text.
    if (m_handle && !migemo_is_enable(m_handle))
        close();
    return m_handle != nullptr;
}

void Migemo::close()
{
    if (m_handle)
        migemo_close(m_handle);
    m_handle = nullptr;
}

QString Migemo::query(const QString &text) const
{
    if (!m_handle || text.isEmpty())
        return QString();
    const QByteArray in = text.toUtf8();
    unsigned char *answer = migemo_query(m_handle, reinterpret_cast<const unsigned char *>(in.constData()));
    if (!answer)
        return QString();
    // The answer is copied before migemo_release(), because the release gives the buffer back to
    // the library.
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(answer));
    migemo_release(m_handle, answer);
    return result;
}

QString Migemo::findDictionary(const QString &workdir)
{
    const QString local = QDir(workdir).filePath(QStringLiteral("migemo-dict"));
    if (!workdir.isEmpty() && QFileInfo(local).isFile())
        return local;
    if (QFileInfo(SystemDictionary).isFile())
        return SystemDictionary;
    return QString();
}
