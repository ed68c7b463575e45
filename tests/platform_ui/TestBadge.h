#pragma once

#include <QWidget>

#include "platform/ui/InterfaceFileAware.h"

namespace ui_test {

// A view class of our own as interface files use them: created by the loader,
// finishing its set-up once its children exist.
class TestBadge : public QWidget, public platform::InterfaceFileAware {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void awakeFromInterfaceFile() override
    {
        ++awakenings;
        ++allAwakenings;
        childrenAtAwake = int(findChildren<QWidget*>().size());
    }

    int awakenings = 0;
    int childrenAtAwake = -1;
    static inline int allAwakenings = 0;  // over every badge, the ones deleted too
};

}  // namespace ui_test
