#pragma once
// Small builders the catalogue forms share: named controls, so that tests and layouts find them.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace bv::catalogue {

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
inline QLineEdit* Edit(QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); }
inline QComboBox* Combo(QWidget* parent, const char* name) { return Named(new QComboBox(parent), name); }
inline QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) { return Named(new QCheckBox(caption, parent), name); }
inline QLabel* Label(QWidget* parent, const char* name, const QString& caption) { return Named(new QLabel(caption, parent), name); }
inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A wizard's page: its title and subtitle on top, the page's controls below.
QWidget* WizardPage(const char* name, const QString& title, const QString& subtitle);
QVBoxLayout* PageBox(QWidget* page);

// Back, Next, Finish and Cancel under a stack of pages.
struct TWizardButtons {
    QPushButton *btnBack = nullptr, *btnNext = nullptr, *btnFinish = nullptr, *btnCancel = nullptr;
    void AddTo(QWidget* form, QBoxLayout* box);
};

// A check list's items ticked or cleared (enabled ones only when asked).
void CheckAll(QListWidget* list, bool checked, bool enabledOnly);
// The data (IDs) of the ticked items.
std::vector<int> CheckedIDs(const QListWidget* list);

} // namespace bv::catalogue
