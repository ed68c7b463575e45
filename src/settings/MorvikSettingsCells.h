#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include "platform/ui/TableViewCell.h"

class QLabel;
class QLineEdit;

namespace platform {
class ClockAnimation;
}

// The rows of the settings list and the settings details list, drawn in the
// interface files "CellSettings" and "CellSettingsDetails".

// The first row of a section (and of an option list): a caption.
class MorvikSettingsHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* identifier = "SettingsHeaderCell";
    using TableViewCell::TableViewCell;

    QLabel* titleLabel() const;
};

// A setting stored as a number, edited in place in its value field.
class MorvikSettingsNumberCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* identifier = "SettingsNumberCell";
    static constexpr int titleWidth = 200;  // the most a title gets beside its field
    static constexpr int subTitleGap = 5;
    using TableViewCell::TableViewCell;

    QLabel* titleLabel() const;
    QLabel* subTitleLabel() const;
    QLineEdit* valueField() const;
    // The setting this row edits.
    QString cellKey() const;
    void setCellKey(const QString& key);

    // The number cell a field lies in, or null.
    static MorvikSettingsNumberCell* containing(const QWidget* field);
    // The title and its sub-title end before the field.
    void layoutSubviews() override;

private:
    QString m_cellKey;
};

// Any other setting row: its title and the text of its value. A tap flashes the row's
// background (the tap still selects the row).
class MorvikSettingsStringCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* identifier = "SettingsStringCell";
    static constexpr double restingWhite = 0.26;
    static constexpr double flashWhite = 0.46;
    static constexpr double flashInDuration = 0.1;
    static constexpr double flashHold = 0.2;
    static constexpr double flashOutDuration = 0.1;

    explicit MorvikSettingsStringCell(QWidget* parent = nullptr);

    QLabel* titleLabel() const;
    QLabel* valueLabel() const;
    // The row's visible background.
    QWidget* bgView() const;
    // The background's colour now.
    QColor bgColor() const;

    void awakeFromInterfaceFile() override;
    // The value takes the room of its text at the right; the title ends before it.
    void layoutSubviews() override;

private:
    void flash();
    void setBgColor(const QColor& color);

    QColor m_bgColor;
    QPointer<platform::ClockAnimation> m_flash;
};

// One option of a setting, with a check mark image.
class MorvikSettingsDetailsCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* identifier = "SettingsDetailsCell";
    using TableViewCell::TableViewCell;

    QLabel* titleLabel() const;
    // The image view of the check mark.
    QLabel* selectedView() const;
    // Shows the image file in the check mark's view.
    void setCheckImage(const QString& path);
    QString checkImage() const;

private:
    QString m_checkImage;
};
