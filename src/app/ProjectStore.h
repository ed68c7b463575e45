#pragma once

class ProjectStoreStack;

// The one project store of the app, "Morvik.sqlite" in the Library folder. Built on
// first use, then kept for the run; its context is for the main thread only.
namespace ProjectStore {
ProjectStoreStack& shared();
}  // namespace ProjectStore
