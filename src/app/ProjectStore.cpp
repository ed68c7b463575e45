/*
 * Holds the store in a function-local static, so the first call fixes its path for good.
 */
#include "app/ProjectStore.h"

#include "app/AppFolders.h"
#include "app/store/ProjectStoreStack.h"

namespace ProjectStore {

ProjectStoreStack& shared()
{
    static ProjectStoreStack stack(
        AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Morvik.sqlite"));
    return stack;
}

}  // namespace ProjectStore
