/*
 * Builds the screen that the list, layout and menu tests act on, with helpers to drive it. The
 * constructor only prepares the server's clips and the views; appear() starts the first fetch, and
 * showFirstList() also waits for it and lays out the rows. touchRow() and cell() need those rows.
 * After an action, settle() runs its animations to the end and frees the objects they leave
 * behind.
 */
#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QProgressBar>
#include <QPushButton>

#include "OnlineFixture.h"
#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/TableView.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

// The online list shown in a gallery screen's view, as the gallery hosts it, against
// the loopback server with three clips; animations on a manual clock.
class OnlineListFixture : public OnlineFixture {
protected:
    OnlineListFixture()
    {
        // Row 0 is clip 3, row 1 is clip 2 and row 2 is clip 1. Sky has an empty rating and no
        // votes, which covers a clip that nobody has rated.
        server.setEntries({testing_support::GalleryTestServer::entry(3, QStringLiteral("Sea"), QStringLiteral("sea"),
                                                                     QStringLiteral("4.6"), QStringLiteral("1")),
                           testing_support::GalleryTestServer::entry(2, QStringLiteral("Sky"), QStringLiteral("sky"), {},
                                                                     QStringLiteral("0")),
                           testing_support::GalleryTestServer::entry(1, QStringLiteral("Fog"), QStringLiteral("fog"),
                                                                     QStringLiteral("2.5"), QStringLiteral("2"))});
        gallery.view()->resize(360, 640);
        // The gallery screen owns the list, so the fixture never deletes it.
        list = new MorvikGalleryOnlineController(&gallery);
        list->view()->setParent(gallery.view());
        list->view()->setGeometry(0, 60, 360, 580);
        gallery.view()->show();
    }
    // Finishes animations and pending deletions while the clock and the views still exist.
    ~OnlineListFixture() override { settle(); }

    void appear()
    {
        list->beginAppearanceTransition(true, false);
        list->endAppearanceTransition();
    }
    // The first list, fetched and shown.
    void showFirstList()
    {
        appear();
        // A fatal assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(testing_support::waitUntil([&] { return list->responseArray().size() == 3; }));
        list->table()->reloadData();  // lays out the rows now, for tests that touch them
        settle();
    }
    void settle(double seconds = 1.0)
    {
        clock.advance(seconds);
        // Runs after the clock has moved, so objects that an ending animation passes to
        // deleteLater() are freed in the same call. Deferred deletions have to be asked for by
        // type here, as no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MorvikGalleryOnlineCell* cell(int row) const
    {
        return qobject_cast<MorvikGalleryOnlineCell*>(list->table()->cellForRow({0, row}));
    }
    void touchRow(int row)
    {
        list->table()->selectRow({0, row}, false, platform::TableScrollPosition::None);
        // The list is told of the selection by hand, in place of a real touch.
        list->didSelectRow(*list->table(), {0, row});
    }
    template <class Panel>
    QList<Panel*> shownPanels()
    {
        QList<Panel*> shown;
        for (Panel* panel : gallery.view()->template findChildren<Panel*>()) {
            // A closing panel remains a child of the view until it is deleted. Leaving it out lets
            // a test check that a panel has gone without settling first.
            if (!panel->isClosing())
                shown.append(panel);
        }
        return shown;
    }
    QStringList alertTitles()
    {
        QStringList titles;
        for (MorvikWidgetAlert* alert : shownPanels<MorvikWidgetAlert>())
            titles.append(alert->titleLabel()->text());
        return titles;
    }

    // Declared before the gallery, so it is destroyed after the gallery and the list inside it.
    platform::ManualClock clock;
    platform::ViewController gallery;
    MorvikGalleryOnlineController* list = nullptr;  // a child of the gallery screen
};
