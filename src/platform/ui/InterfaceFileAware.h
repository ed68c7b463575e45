#pragma once

namespace platform {

// For view classes created from interface files (see UiLoader::registerWidget) whose
// set-up needs their children: awakeFromInterfaceFile runs once the whole file is
// loaded, before the loader returns it.
class InterfaceFileAware {
public:
    virtual ~InterfaceFileAware() = default;
    virtual void awakeFromInterfaceFile() = 0;
};

}  // namespace platform
