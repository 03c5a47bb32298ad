#pragma once
// The load-time translation of a control tree, and the controls whose class names it knows.

#include <QGroupBox>
#include <QTabWidget>

class QWidget;

namespace bv {

// The grid pack's page control: a page control the translation walk may always enter.
class TcxPageControl : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
};

// A group of radio buttons with a caption (the caption is translated, the buttons are not).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
};

// Translates the texts of the children of `control`. Database mode: the newer layer's
// AssignObjectProperties, once its application manager exists (else nothing). File mode:
// labels, group boxes, check boxes, radio groups, push buttons and the page captions of a
// plain page control (QTabWidget), matched by exact class; a plain page control is entered
// only when `descendAll` is set.
void TranslateControls(QWidget* control, bool descendAll);

} // namespace bv
