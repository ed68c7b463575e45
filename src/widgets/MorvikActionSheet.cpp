/*
 * Builds a sheet of buttons at run time and reports the pressed one by its index. A click, Escape
 * and a press on the backdrop all end in dismissWithClickedButtonIndex(), which gives the answer
 * first and then starts the pop-out. The Cancel button is simply the last one added, so
 * cancelButtonIndex() relies on showInView() adding it after the others.
 */
#include "widgets/MorvikActionSheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include "platform/ui/PopPanel.h"
#include "platform/ui/UiLoader.h"
#include "widgets/MorvikWidgetAlert.h"

MorvikActionSheet::MorvikActionSheet(QWidget* parent) : MorvikModalPanel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

MorvikActionSheet* MorvikActionSheet::showInView(QWidget* host, const QString& title, const QStringList& buttons,
                                                 const QString& cancelTitle, Answered answered)
{
    platform::UiLoader::registerWidget<MorvikActionSheet>(QStringLiteral("MorvikActionSheet"));
    auto* sheet = qobject_cast<MorvikActionSheet*>(platform::UiLoader::load(QStringLiteral("WidgetActionSheet")));
    if (!sheet)
        return nullptr;
    sheet->m_titleLabel->setText(title);
    for (const QString& button : buttons)
        sheet->addButton(button);
    sheet->addButton(cancelTitle);
    if (platform::PopPanel* pop = sheet->popPanel())
        pop->setCancelButton(sheet->m_buttons.constLast());  // Escape
    sheet->m_answered = std::move(answered);
    sheet->setGeometry(host->rect());
    platform::addSubview(host, sheet);
    sheet->setFocus();
    return sheet;
}

void MorvikActionSheet::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_titleLabel = findChild<QLabel*>(QStringLiteral("titleLabel"));
}

void MorvikActionSheet::addButton(const QString& title)
{
    auto* button = new QPushButton(MorvikWidgetAlert::buttonTitle(title), contentView());
    // The size before the append is the new button's index: two choices and Cancel get 0, 1 and 2.
    const int index = int(m_buttons.size());
    button->setObjectName(QStringLiteral("sheetButton%1").arg(index));
    button->setMinimumHeight(buttonHeight);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, [this, index] { dismissWithClickedButtonIndex(index); });
    contentView()->layout()->addWidget(button);
    m_buttons.append(button);
}

void MorvikActionSheet::dismissWithClickedButtonIndex(int index)
{
    if (isClosing())
        return;
    // Moved out before the call, so the callback runs at most once even if it comes back into this
    // method before the pop-out has begun.
    Answered answered = std::move(m_answered);
    m_answered = {};
    // The callback may delete the sheet; the pointer then reads null and the pop-out is skipped.
    QPointer<MorvikActionSheet> alive(this);
    if (answered)
        answered(index);
    if (alive)
        animateOutAndRemove();
}

void MorvikActionSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismissWithClickedButtonIndex(cancelButtonIndex());
        return;
    }
    MorvikModalPanel::keyPressEvent(event);
}

void MorvikActionSheet::backdropPressed()
{
    dismissWithClickedButtonIndex(cancelButtonIndex());
}
