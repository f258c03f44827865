#include "TestCertificate.h"

#include <QFile>
#include <QProcess>

namespace
{
constexpr int OpensslTimeoutMs = 30000;
} // namespace

TestCertificate::TestCertificate()
{
    if (!m_dir.isValid())
        return;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath(), QStringLiteral("-out"), certPath(), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // A time-out or a non-zero exit leaves m_certificate null.
    if (!openssl.waitForFinished(OpensslTimeoutMs) || openssl.exitCode() != 0)
        return;
    QFile cert(certPath());
    if (cert.open(QIODevice::ReadOnly))
        m_certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
}

TestCertificate::Trust::Trust(const QSslCertificate &certificate)
    : m_before(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_before;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TestCertificate::Trust::~Trust()
{
    // Restores the configuration taken at construction, so any change made to the default in
    // between is lost.
    QSslConfiguration::setDefaultConfiguration(m_before);
}
