/*
 * Shows one project as a section header and passes a touch or a press key on to its delegate. Its
 * widgets are loaded once, by the list or at the first show, and are found by name, so an outlet
 * can be null. Expanded state and clip count are asked of the delegate by section number; with
 * section -1 or no delegate the header answers collapsed and zero rows. Headers shown before the
 * run's first slide-in has ended slide down themselves, and the end of a slide applies the list's
 * expanded mode.
 */
#include "gallery/GalleryInterface.h"
#include "gallery/MorvikGalleryLocalProject.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

#include "gallery/MorvikGallerProjectDelegate.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "platform/core/Log.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/KeyboardNavigation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiLoader.h"
#include "util/MorvikGeneralUtils.h"

namespace {

bool slideInCompleted = false;  // once per run

}  // namespace

MorvikGalleryLocalProject::MorvikGalleryLocalProject(QWidget* parent) : QWidget(parent)
{
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);  // Tab and the list's arrows reach it
    setObjectName(QStringLiteral("projectHeader"));
}

bool MorvikGalleryLocalProject::hasSlidInOnce()
{
    return slideInCompleted;
}

void MorvikGalleryLocalProject::resetSlideIn()
{
    slideInCompleted = false;
}

void MorvikGalleryLocalProject::loadContent()
{
    if (m_content)
        return;
    GalleryInterface::registerClasses();
    m_content = platform::UiLoader::loadStyle(QString::fromLatin1(interfaceFile), interfaceStyle, this);
    if (!m_content) {
        m_content = new QWidget(this);
        platform::log(QStringLiteral("Project header drawn empty: its interface file is broken"));
    }
    m_content->setGeometry(rect());
    m_content->show();
    m_thumb = m_content->findChild<platform::net::AsyncImageView*>(QStringLiteral("thumb"));
    m_title = m_content->findChild<QLabel*>(QStringLiteral("title"));
    // A long title takes the width the row gives it, no more; fitRowText then fits it.
    if (m_title)
        m_title->setSizePolicy(QSizePolicy::Ignored, m_title->sizePolicy().verticalPolicy());
    m_description = m_content->findChild<QLabel*>(QStringLiteral("description"));
    m_date = m_content->findChild<QLabel*>(QStringLiteral("date"));
    m_frames = m_content->findChild<QLabel*>(QStringLiteral("frames"));
    m_rendered = m_content->findChild<QLabel*>(QStringLiteral("rendered"));
}

void MorvikGalleryLocalProject::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_content)
        return;
    m_content->setGeometry(rect());
    // Applied at once rather than at the next layout event, because the refit below needs the
    // title's new width.
    if (QLayout* layout = m_content->layout())
        layout->activate();
    if (m_title)
        MorvikGeneralUtils::refitRowText(m_title);
}

bool MorvikGalleryLocalProject::isExpanded() const
{
    return m_delegate && m_section >= 0 && m_delegate->isSectionExpanded(m_section);
}

int MorvikGalleryLocalProject::numRows() const
{
    return m_delegate && m_section >= 0 ? m_delegate->clipCountOfSection(m_section) : 0;
}

QList<platform::IndexPath> MorvikGalleryLocalProject::rowsOfSection() const
{
    // Rows count from 0: section 2 with three clips gives (2,0), (2,1) and (2,2).
    QList<platform::IndexPath> rows;
    const int count = numRows();
    for (int row = 0; row < count; ++row)
        rows.append({m_section, row});
    return rows;
}

QList<platform::IndexPath> MorvikGalleryLocalProject::indexPathToInsertInSection() const
{
    return rowsOfSection();
}

QList<platform::IndexPath> MorvikGalleryLocalProject::indexPathToDeleteInSection() const
{
    return rowsOfSection();
}

void MorvikGalleryLocalProject::setState(bool expanded)
{
    if (m_delegate && m_section >= 0)
        m_delegate->setSectionExpanded(m_section, expanded);
}

void MorvikGalleryLocalProject::toggleState()
{
    setState(!isExpanded());
}

void MorvikGalleryLocalProject::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadContent();
    // The test of m_slide keeps a header that is hidden and shown again during its slide from
    // starting a second one.
    if (!slideInCompleted && !m_slide)
        animateIn();
}

void MorvikGalleryLocalProject::animateIn()
{
    const int h = height();
    move(x(), -h);
    // The slide ends where the section lies if the headers above have this height and no open
    // rows: at height 80, section 2 moves from -80 to 160. Section -1 is treated as 0.
    m_slide = platform::ClockAnimation::animate(
        this, slideInDuration, {double(-h), double(h * std::max(0, m_section))},
        [this](const QVariant& y) {
            if (y.isValid())
                move(x(), qRound(y.toDouble()));
        },
        [this] {
            // The section is looked up when the slide ends, so a header handed on meanwhile sets
            // the state of its new section.
            setState(MorvikGalleryLocalController::getExpanded());
            slideInCompleted = true;
        });
}

void MorvikGalleryLocalProject::keyPressEvent(QKeyEvent* event)
{
    if (!platform::KeyboardNavigation::isPressKey(event)) {
        // The base class ignores other keys, which lets them travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_delegate)
        m_delegate->headerTouchedCallback(this);
}

void MorvikGalleryLocalProject::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the press stays accepted and the release comes to this
    // header. Another button clears the flag.
    m_pressed = event->button() == Qt::LeftButton;
}

void MorvikGalleryLocalProject::mouseReleaseEvent(QMouseEvent* event)
{
    // A touch that ends on the header opens its menu; where it ends is not tested.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_delegate)
        m_delegate->headerTouchedCallback(this);
}
