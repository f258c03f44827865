#include "board/MachiService.h"

QString MachiService::threadPrefix() const
{
    return origin() + QStringLiteral("/bbs/read.pl?BBS=") + m_board + QStringLiteral("&KEY=");
}

QString MachiService::threadFileUrl(const QString &key) const
{
    Q_UNUSED(key);
    return QString();
}

QString MachiService::postUrl() const
{
    return origin() + QStringLiteral("/bbs/write.cgi");
}
