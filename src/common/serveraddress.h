#pragma once

#include "zrreq_export.h"

#include <QString>

namespace zr {

/// A database server address, "scheme://[user[:password]@]host[:port][/database]",
/// read as people type it: the password may hold anything, spaces, "#", "?",
/// "/", ":" and "@" included (the user information runs to the last "@").
/// Percent-encoded characters ("%40") are decoded in the user and password.
struct ZRREQ_EXPORT ServerAddress
{
    QString scheme;    ///< lower case, without "://"; empty when the text names no scheme
    QString user;
    QString password;  ///< as the server is to receive it (decoded)
    bool hasPassword = false;
    QString host;
    int port = -1;     ///< -1 when none is given
    QString database;

    /// Reads `text`. Every password read is remembered for the life of the
    /// process, so that HidePasswords() finds it in any text later.
    static ServerAddress parse(const QString &text);
    /// The address as it may be shown: the password written "***".
    QString shown() const;
};

/// `text` with every password of a server address hidden: each address read
/// by ServerAddress::parse() shown as shown() says, each of their passwords
/// (as typed, decoded or encoded) wherever it stands written "***", and the
/// password of any other "scheme://user:password@host" replaced too. Every
/// message, log line and title that may hold a server name passes through it.
ZRREQ_EXPORT QString HidePasswords(const QString &text);

} // namespace zr
