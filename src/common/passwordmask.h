#pragma once

#include "zrreq_export.h"

#include <QString>

namespace zr {

/// `text` with the password of every address in it ("scheme://user:password@host...")
/// replaced by "***". Server names pass through it before they are shown, logged or
/// put in a title.
ZRREQ_EXPORT QString HidePasswords(const QString &text);

} // namespace zr
