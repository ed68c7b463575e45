#pragma once

#include <memory>

#include "platform/store/ManagedObjectModel.h"

// The "Morvik" model: projects, their frames in capture order and their rendered
// clips. Deleting a project deletes its frames and clips.
std::unique_ptr<platform::store::ManagedObjectModel> createMorvikStoreModel();
