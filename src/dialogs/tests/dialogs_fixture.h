#pragma once
// A fresh database per engine as "GLOBAL" with the dialogs' procedures, an AppMgr-less run of the
// dialogs (Orbisane edition, organisations not shown), scripted message boxes, and helpers to
// drive the modal forms as they come up and to pick grid rows.

#include "dialogs/dialog_pattern.h"
#include "dialogs/tax_level_dialog.h"
#include "objects/venue/tests/objects_database_test.h"
#include "ui/tab_director.h"
#include "ui/tests/modal_driver.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>

namespace bv::test {

class DialogsTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterTaxLevelProcedures();
    }

    // Selects the grid rows (list indexes) of a tab.
    static void SelectRows(TddBASEDevExQuantumGridTab& tab, std::initializer_list<int> rows)
    {
        QTableView* view = tab.GridDirector->GridView();
        view->clearSelection();
        for (int row : rows) {
            auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
            const QModelIndex index = proxy ? proxy->mapFromSource(proxy->sourceModel()->index(row, 0)) : view->model()->index(row, 0);
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    static int RowOf(TddBASEDevExQuantumGridTab& tab, int column, const QString& text)
    {
        for (int row = 0; row < tab.GetRecordCount(); ++row)
            if (tab.PopulateGridRow(row, column).toString() == text)
                return row;
        return -1;
    }
    // Saves a picture of a form for a look by eye (under BV_UI_GRAB_DIR when set).
    static void Grab(QWidget* form, const QString& name)
    {
        const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR");
        if (dir.isEmpty() || !form)
            return;
        QDir().mkpath(dir);
        form->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    template <class F>
    static F* Modal(QWidget* w)
    {
        return dynamic_cast<F*>(w);
    }
};

} // namespace bv::test
