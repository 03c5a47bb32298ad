#pragma once
// The designer over the master tables of a throw-away program folder, with scripted message boxes.

#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "keypad/frm_keypad.h"
#include "keypad/list_items.h"
#include "platform/message_service.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv::test {

class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    static void AddTerminal(int number, int type, int keypad)
    {
        TillStruct till{};
        till.Number = quint16(number);
        till.Type = quint8(type);
        till.KeypadID = keypad;
        ASSERT_TRUE(Tables().Terminals->AddRecord(&till, true));
    }
    static KeypadStruct& AddKeypad(int id, int kind, const char* name)
    {
        static KeypadStruct record;
        InitNewKeypadRecord(record, Tables().Keypads);
        record.ID = quint16(id);
        record.Kind = quint8(kind);
        ClearKeypadKeys(record);
        std::strncpy(record.Name, name, sizeof record.Name - 1);
        Tables().Keypads->PutRecord(quint32(id), &record);
        return *reinterpret_cast<KeypadStruct*>(Tables().Keypads->FindRecord(quint32(id)));
    }
    static void ClickKey(TfrmKeypad& f, int key, Qt::MouseButton button = Qt::LeftButton)
    {
        const KeyCell* cell = f.Grid().FindKeyCell(key);
        ASSERT_NE(cell, nullptr) << key;
        QTest::mouseClick(f.imgKeypad, button, {}, QPoint(cell->Left + 5, cell->Top + 5));
    }
    static void ClickItem(QListWidget* list, int id)
    {
        const int row = FindListBoxObject(list, id);
        ASSERT_GE(row, 0) << id;
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    static void Type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& b : boxes_->Boxes())
            texts << b.text;
        return texts;
    }

    TempHome home_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
};

} // namespace bv::test
