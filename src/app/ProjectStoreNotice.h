#pragma once

#include <QString>

#include "app/store/ProjectStoreStack.h"

// What the user is told about the project store, in an alert over the window.
namespace ProjectStoreNotice {

// Before the app ends on a store it cannot use: what happened, where the store file
// is and that it was left untouched. Returns once the user has pressed its button, at
// once when there is no window to show it in.
void show(const QString& error, const QString& storePath);

// A store that opened in a state the user must know of (read-only, or empty beside
// project folders); the app goes on. That projects cannot be changed is told once a
// run, whether the store or the data folder found it first.
void tell(ProjectStoreStack::StoreNotice notice, const QString& storePath);

// The data folder refuses writes, found at launch: told once the window is up.
void tellFolderReadOnly(const QString& dataFolder);

}  // namespace ProjectStoreNotice
