#pragma once

#include <QString>

// What the user sees before the app ends on a project store it cannot use: an alert
// over the window that says what happened, where the store file is and that it was
// left untouched. Returns once the user has pressed its button, at once when there
// is no window to show it in.
namespace ProjectStoreNotice {
void show(const QString& error, const QString& storePath);
}  // namespace ProjectStoreNotice
