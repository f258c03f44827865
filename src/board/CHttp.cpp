#include "board/CHttp.h"

void CHttp::InitInstance(
    const QString &useragent, const QString &proxy, int con_tout, int recv_tout, int send_tout)
{
    // Only stored; they take effect at the next request.
    m_useragent = useragent;
    m_proxy = proxy;
    m_con_tout = con_tout;
    m_recv_tout = recv_tout;
    m_send_tout = send_tout;
}

// Requests are added together with the network client; until then every request fails
// the way a failed request does: with an empty result.
QByteArray CHttp::Get_Binary2(const QString &url, const QString &referer, QString &location_url)
{
    Q_UNUSED(url);
    Q_UNUSED(referer);
    location_url.clear();
    return QByteArray();
}

QString CHttp::Get2(const QString &url, const QString &referer, QString &location_url, QString &nkf_option)
{
    nkf_option = QStringLiteral("s");
    Get_Binary2(url, referer, location_url);
    return QString();
}

QString CHttp::Post(const QString &host, const QString &object, const QString &referer, const QString &data)
{
    Q_UNUSED(host);
    Q_UNUSED(object);
    Q_UNUSED(referer);
    Q_UNUSED(data);
    return QString();
}

float CHttp::Get_Progress() const
{
    if (m_expected <= 0)
        return 0.0f;
    return float(m_received) / float(m_expected);
}
