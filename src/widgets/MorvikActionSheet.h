#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "widgets/MorvikModalPanel.h"

class QLabel;
class QPushButton;

// A choice among a few buttons and Cancel, as a modal panel over a screen
// ("WidgetActionSheet"). The buttons' indices count from 0 in the order given; Cancel
// comes last. Escape and a press on the backdrop count as Cancel. The answer is given
// once, then the sheet pops out and deletes itself.
class MorvikActionSheet : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 40;
    using Answered = std::function<void(int buttonIndex)>;

    explicit MorvikActionSheet(QWidget* parent = nullptr);

    static MorvikActionSheet* showInView(QWidget* host, const QString& title, const QStringList& buttons,
                                         const QString& cancelTitle, Answered answered);

    QLabel* titleLabel() const { return m_titleLabel; }
    QList<QPushButton*> buttons() const { return m_buttons; }
    int cancelButtonIndex() const { return int(m_buttons.size()) - 1; }
    void dismissWithClickedButtonIndex(int index);

protected:
    void awakeFromInterfaceFile() override;
    void keyPressEvent(QKeyEvent* event) override;
    void backdropPressed() override;

private:
    void addButton(const QString& title);

    QLabel* m_titleLabel = nullptr;
    QList<QPushButton*> m_buttons;
    Answered m_answered;
};
