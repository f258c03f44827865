#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// A self-signed certificate for 127.0.0.1 and localhost, made with openssl when constructed,
// for the sample service's https server. Only tests trust it (trust()).
class TestCertificate
{
public:
    TestCertificate();

    // False when openssl could not make it.
    bool isValid() const { return !m_certificate.isNull(); }
    QString certPath() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString keyPath() const { return m_dir.filePath(QStringLiteral("key.pem")); }
    const QSslCertificate &certificate() const { return m_certificate; }

    // Adds the certificate to the trusted set of every request made while the object lives
    // (the process's default TLS configuration); the set before is back when it ends.
    class Trust
    {
    public:
        explicit Trust(const QSslCertificate &certificate);
        ~Trust();
        Q_DISABLE_COPY_MOVE(Trust)

    private:
        QSslConfiguration m_before;
    };

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
};
