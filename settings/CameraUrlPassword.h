#pragma once

#include "settings/FileEncoding.h"

#include <QString>

#include <optional>

// Where the password of a network camera's URL lies, as FFmpeg reads it:
// "scheme://user:PASSWORD@host/...", the user info ending at the last "@"
// before the path and the password beginning after its first ":". Length 0
// when the URL holds no password.
struct UrlPasswordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
UrlPasswordSpan urlPasswordSpan(const QString& url);

// The camera as the CAMERA key stores it: a URL's password shifted as the mail
// passwords are, with "%/?#@" in the shifted text escaped so that the stored
// URL splits as the typed one. Anything else as it is. Nothing when the
// password has no shifted form in `encoding`.
std::optional<QString> toStoredCamera(const QString& camera, FileEncoding encoding);
// The camera in clear; a stored URL whose password cannot be shifted back is
// taken as it stands.
QString fromStoredCamera(const QString& stored, FileEncoding encoding);
