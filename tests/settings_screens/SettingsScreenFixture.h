#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "DesktopFolders.h"
#include "UrlCatcher.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "settings/MorvikSettingsHelper.h"
#include "settings/MorvikSettingsViewController.h"
#include "support/TestDirs.h"

namespace settings_test {

// The settings screen pushed over a main screen in a shown, active window, on a
// settings store of its own with the app's defaults; the desktop has no applications
// and every link the screens open is caught.
class SettingsScreenFixture : public ::testing::Test {
protected:
    SettingsScreenFixture() { MorvikSettingsHelper::registerDefaults(store); }

    // Call after setting up the store: the list reads it when it appears.
    void openSettings()
    {
        window.setRootViewController(&navigation);
        window.show();
        QApplication::setActiveWindow(&window);
        settings = new MorvikSettingsViewController;
        settings->setUserDefaults(&store);
        navigation.pushViewController(settings, false);
    }

    // Lets running slides and pop-ins end and popped screens go.
    void settle()
    {
        clock.advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows another screen over the settings list and comes back to it.
    void comeBack()
    {
        navigation.pushViewController(new platform::ViewController, false);
        navigation.popViewControllerAnimated(false);
        settle();
    }

    platform::ViewController* top() const { return navigation.topViewController(); }

    // The row of a key in the settings list.
    platform::IndexPath rowOf(const QString& key) const
    {
        const QList<QStringList>& sections = settings->tableKeys();
        for (int s = 0; s < sections.size(); ++s) {
            if (const qsizetype r = sections.at(s).indexOf(key); r >= 0)
                return {s, int(r)};
        }
        ADD_FAILURE() << "no row for " << key.toStdString();
        return {};
    }

    // The cell of a row, scrolled into view.
    static platform::TableViewCell* cellAt(platform::TableView* table, const platform::IndexPath& row)
    {
        table->scrollToRow(row, platform::TableScrollPosition::None, false);
        return table->cellForRow(row);
    }
    template <class Cell>
    Cell* cellFor(const QString& key) const
    {
        return qobject_cast<Cell*>(cellAt(settings->table(), rowOf(key)));
    }

    static void tapRow(platform::TableView* table, const platform::IndexPath& row)
    {
        platform::TableViewCell* cell = cellAt(table, row);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(12, cell->height() / 2));
    }
    void tap(const QString& key) { tapRow(settings->table(), rowOf(key)); }

    testing_support::ScratchDir dir;
    platform::UserDefaults store{dir.filePath(QStringLiteral("settings.conf"))};
    DesktopFolders desktop;
    UrlCatcher pages;
    platform::ManualClock clock;
    platform::Window window;
    platform::NavigationController navigation{new platform::ViewController};
    QPointer<MorvikSettingsViewController> settings;
};

}  // namespace settings_test
