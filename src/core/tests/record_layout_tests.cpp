// Every record's size and every documented offset and width, against the structs.
// The golden fixtures write distinct values through the fields and read the bytes back
// at their documented offsets, so padding, alignment and byte order show.

#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "core/small_files_layout.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>
#include <memory>

namespace bv {
namespace {

struct LayoutRow {
    const char* field;
    std::size_t offset;
    std::size_t expectedOffset;
    std::size_t width;
    std::size_t expectedWidth;
};

// Rows without a field name part (no '.') are whole records: offset holds the size.
const LayoutRow kLayout[] = {
    {"CommPortStruct", sizeof(CommPortStruct), 88, 0, 0},
    {"CommPortStruct.AutoAnswer", offsetof(CommPortStruct, AutoAnswer), 0, sizeof(CommPortStruct::AutoAnswer), 1},
    {"CommPortStruct.PortType", offsetof(CommPortStruct, PortType), 1, sizeof(CommPortStruct::PortType), 1},
    {"CommPortStruct.MessageLength", offsetof(CommPortStruct, MessageLength), 4, sizeof(CommPortStruct::MessageLength), 4},
    {"CommPortStruct.Byte8", offsetof(CommPortStruct, Byte8), 8, sizeof(CommPortStruct::Byte8), 1},
    {"CommPortStruct.Byte9", offsetof(CommPortStruct, Byte9), 9, sizeof(CommPortStruct::Byte9), 1},
    {"CommPortStruct.TimeoutFactor", offsetof(CommPortStruct, TimeoutFactor), 40, sizeof(CommPortStruct::TimeoutFactor), 4},
    {"CommPortStruct.Description", offsetof(CommPortStruct, Description), 44, sizeof(CommPortStruct::Description), 20},
    {"CommPortStruct.Retries", offsetof(CommPortStruct, Retries), 64, sizeof(CommPortStruct::Retries), 4},
    {"CommPortStruct.SlotIndex", offsetof(CommPortStruct, SlotIndex), 68, sizeof(CommPortStruct::SlotIndex), 4},
    {"CommPortStruct.TapiDevice", offsetof(CommPortStruct, TapiDevice), 72, sizeof(CommPortStruct::TapiDevice), 4},
    {"CommPortStruct.StatusPollRate", offsetof(CommPortStruct, StatusPollRate), 76, sizeof(CommPortStruct::StatusPollRate), 4},
    {"CommPortStruct.AckTimeout", offsetof(CommPortStruct, AckTimeout), 80, sizeof(CommPortStruct::AckTimeout), 4},
    {"CommPortStruct.MessagePollRate", offsetof(CommPortStruct, MessagePollRate), 84, sizeof(CommPortStruct::MessagePollRate), 4},
    {"SystemSettingsStruct", sizeof(SystemSettingsStruct), 4680, 0, 0},
    {"SystemSettingsStruct.MemberUpdateSuppression", offsetof(SystemSettingsStruct, MemberUpdateSuppression), 4, sizeof(SystemSettingsStruct::MemberUpdateSuppression), 1},
    {"SystemSettingsStruct.AccountInterfaceOff", offsetof(SystemSettingsStruct, AccountInterfaceOff), 5, sizeof(SystemSettingsStruct::AccountInterfaceOff), 1},
    {"SystemSettingsStruct.DefaultDrinks", offsetof(SystemSettingsStruct, DefaultDrinks), 25, sizeof(SystemSettingsStruct::DefaultDrinks), 1},
    {"SystemSettingsStruct.DrinkingAge", offsetof(SystemSettingsStruct, DrinkingAge), 26, sizeof(SystemSettingsStruct::DrinkingAge), 1},
    {"SystemSettingsStruct.RefuseUnknownClockOnOffs", offsetof(SystemSettingsStruct, RefuseUnknownClockOnOffs), 27, sizeof(SystemSettingsStruct::RefuseUnknownClockOnOffs), 1},
    {"SystemSettingsStruct.ShowTaxLevels", offsetof(SystemSettingsStruct, ShowTaxLevels), 49, sizeof(SystemSettingsStruct::ShowTaxLevels), 1},
    {"SystemSettingsStruct.SalesDownloadPriority", offsetof(SystemSettingsStruct, SalesDownloadPriority), 68, sizeof(SystemSettingsStruct::SalesDownloadPriority), 2},
    {"SystemSettingsStruct.MaxLocalApproval", offsetof(SystemSettingsStruct, MaxLocalApproval), 70, sizeof(SystemSettingsStruct::MaxLocalApproval), 2},
    {"SystemSettingsStruct.LocalApproval", offsetof(SystemSettingsStruct, LocalApproval), 72, sizeof(SystemSettingsStruct::LocalApproval), 1},
    {"SystemSettingsStruct.PriceLevelRecording", offsetof(SystemSettingsStruct, PriceLevelRecording), 74, sizeof(SystemSettingsStruct::PriceLevelRecording), 1},
    {"SystemSettingsStruct.FineDining", offsetof(SystemSettingsStruct, FineDining), 88, sizeof(SystemSettingsStruct::FineDining), 1},
    {"SystemSettingsStruct.AllowInvalidClockOnOffs", offsetof(SystemSettingsStruct, AllowInvalidClockOnOffs), 89, sizeof(SystemSettingsStruct::AllowInvalidClockOnOffs), 1},
    {"SystemSettingsStruct.DollarEntry", offsetof(SystemSettingsStruct, DollarEntry), 97, sizeof(SystemSettingsStruct::DollarEntry), 1},
    {"SystemSettingsStruct.RoundingMode", offsetof(SystemSettingsStruct, RoundingMode), 98, sizeof(SystemSettingsStruct::RoundingMode), 1},
    {"SystemSettingsStruct.RoundingAmount", offsetof(SystemSettingsStruct, RoundingAmount), 100, sizeof(SystemSettingsStruct::RoundingAmount), 2},
    {"SystemSettingsStruct.PriceLevelNames", offsetof(SystemSettingsStruct, PriceLevelNames), 102, sizeof(SystemSettingsStruct::PriceLevelNames), 84},
    {"SystemSettingsStruct.UpdateSwitch", offsetof(SystemSettingsStruct, UpdateSwitch), 252, sizeof(SystemSettingsStruct::UpdateSwitch), 2},
    {"SystemSettingsStruct.KeypadUpdateMinute", offsetof(SystemSettingsStruct, KeypadUpdateMinute), 256, sizeof(SystemSettingsStruct::KeypadUpdateMinute), 2},
    {"SystemSettingsStruct.ProductUpdateMinute", offsetof(SystemSettingsStruct, ProductUpdateMinute), 258, sizeof(SystemSettingsStruct::ProductUpdateMinute), 2},
    {"SystemSettingsStruct.MemberUpdateMinute", offsetof(SystemSettingsStruct, MemberUpdateMinute), 260, sizeof(SystemSettingsStruct::MemberUpdateMinute), 2},
    {"SystemSettingsStruct.OtherUpdateMinute", offsetof(SystemSettingsStruct, OtherUpdateMinute), 262, sizeof(SystemSettingsStruct::OtherUpdateMinute), 2},
    {"SystemSettingsStruct.ActivityDetail", offsetof(SystemSettingsStruct, ActivityDetail), 270, sizeof(SystemSettingsStruct::ActivityDetail), 1},
    {"SystemSettingsStruct.SiteValue", offsetof(SystemSettingsStruct, SiteValue), 312, sizeof(SystemSettingsStruct::SiteValue), 2},
    {"SystemSettingsStruct.DayFirstDates", offsetof(SystemSettingsStruct, DayFirstDates), 497, sizeof(SystemSettingsStruct::DayFirstDates), 1},
    {"SystemSettingsStruct.YearFirstFileDates", offsetof(SystemSettingsStruct, YearFirstFileDates), 500, sizeof(SystemSettingsStruct::YearFirstFileDates), 1},
    {"SystemSettingsStruct.PriceLevelNames2", offsetof(SystemSettingsStruct, PriceLevelNames2), 502, sizeof(SystemSettingsStruct::PriceLevelNames2), 126},
    {"SystemSettingsStruct.AutoSort", offsetof(SystemSettingsStruct, AutoSort), 628, sizeof(SystemSettingsStruct::AutoSort), 1},
    {"SystemSettingsStruct.AutoInsert", offsetof(SystemSettingsStruct, AutoInsert), 629, sizeof(SystemSettingsStruct::AutoInsert), 1},
    {"SystemSettingsStruct.SalesIntake", offsetof(SystemSettingsStruct, SalesIntake), 630, sizeof(SystemSettingsStruct::SalesIntake), 1},
    {"SystemSettingsStruct.TableCoversPLU", offsetof(SystemSettingsStruct, TableCoversPLU), 680, sizeof(SystemSettingsStruct::TableCoversPLU), 2},
    {"SystemSettingsStruct.TableIndexing", offsetof(SystemSettingsStruct, TableIndexing), 682, sizeof(SystemSettingsStruct::TableIndexing), 1},
    {"SystemSettingsStruct.LocationLogon", offsetof(SystemSettingsStruct, LocationLogon), 683, sizeof(SystemSettingsStruct::LocationLogon), 1},
    {"SystemSettingsStruct.Ports", offsetof(SystemSettingsStruct, Ports), 692, sizeof(SystemSettingsStruct::Ports), 1056},
    {"SystemSettingsStruct.LanguageName", offsetof(SystemSettingsStruct, LanguageName), 1758, sizeof(SystemSettingsStruct::LanguageName), 21},
    {"SystemSettingsStruct.OpenDrawerOnSplit", offsetof(SystemSettingsStruct, OpenDrawerOnSplit), 1863, sizeof(SystemSettingsStruct::OpenDrawerOnSplit), 1},
    {"SystemSettingsStruct.SiteSwitches", offsetof(SystemSettingsStruct, SiteSwitches), 1864, sizeof(SystemSettingsStruct::SiteSwitches), 4},
    {"SystemSettingsStruct.ClerkLogon", offsetof(SystemSettingsStruct, ClerkLogon), 1872, sizeof(SystemSettingsStruct::ClerkLogon), 1},
    {"SystemSettingsStruct.DataMode", offsetof(SystemSettingsStruct, DataMode), 1874, sizeof(SystemSettingsStruct::DataMode), 1},
    {"SystemSettingsStruct.PagerActions", offsetof(SystemSettingsStruct, PagerActions), 1875, sizeof(SystemSettingsStruct::PagerActions), 1},
    {"SystemSettingsStruct.StockControl", offsetof(SystemSettingsStruct, StockControl), 1879, sizeof(SystemSettingsStruct::StockControl), 1},
    {"SystemSettingsStruct.SiteType", offsetof(SystemSettingsStruct, SiteType), 1881, sizeof(SystemSettingsStruct::SiteType), 1},
    {"SystemSettingsStruct.BanquetValue", offsetof(SystemSettingsStruct, BanquetValue), 1938, sizeof(SystemSettingsStruct::BanquetValue), 2},
    {"SystemSettingsStruct.FTPSwitch", offsetof(SystemSettingsStruct, FTPSwitch), 1940, sizeof(SystemSettingsStruct::FTPSwitch), 1},
    {"SystemSettingsStruct.LoyaltyPointValue", offsetof(SystemSettingsStruct, LoyaltyPointValue), 2084, sizeof(SystemSettingsStruct::LoyaltyPointValue), 2},
    {"SystemSettingsStruct.ApprovalDelay", offsetof(SystemSettingsStruct, ApprovalDelay), 2300, sizeof(SystemSettingsStruct::ApprovalDelay), 4},
    {"SystemSettingsStruct.CreditFile", offsetof(SystemSettingsStruct, CreditFile), 2304, sizeof(SystemSettingsStruct::CreditFile), 260},
    {"SystemSettingsStruct.CardNumberPLU", offsetof(SystemSettingsStruct, CardNumberPLU), 2564, sizeof(SystemSettingsStruct::CardNumberPLU), 4},
    {"SystemSettingsStruct.CardAuthPLU", offsetof(SystemSettingsStruct, CardAuthPLU), 2568, sizeof(SystemSettingsStruct::CardAuthPLU), 4},
    {"SystemSettingsStruct.CardExpiryPLU", offsetof(SystemSettingsStruct, CardExpiryPLU), 2572, sizeof(SystemSettingsStruct::CardExpiryPLU), 4},
    {"SystemSettingsStruct.CreditBatch", offsetof(SystemSettingsStruct, CreditBatch), 2576, sizeof(SystemSettingsStruct::CreditBatch), 260},
    {"SystemSettingsStruct.EthernetSlot", offsetof(SystemSettingsStruct, EthernetSlot), 2940, sizeof(SystemSettingsStruct::EthernetSlot), 4},
    {"SystemSettingsStruct.ApprovalItemText", offsetof(SystemSettingsStruct, ApprovalItemText), 2944, sizeof(SystemSettingsStruct::ApprovalItemText), 41},
    {"SystemSettingsStruct.VerificationSoftware", offsetof(SystemSettingsStruct, VerificationSoftware), 3300, sizeof(SystemSettingsStruct::VerificationSoftware), 1},
    {"SystemSettingsStruct.MerchantIndex", offsetof(SystemSettingsStruct, MerchantIndex), 3304, sizeof(SystemSettingsStruct::MerchantIndex), 4},
    {"SystemSettingsStruct.InputDirectory", offsetof(SystemSettingsStruct, InputDirectory), 3308, sizeof(SystemSettingsStruct::InputDirectory), 260},
    {"SystemSettingsStruct.TestInitialSize", offsetof(SystemSettingsStruct, TestInitialSize), 3568, sizeof(SystemSettingsStruct::TestInitialSize), 4},
    {"SystemSettingsStruct.TestSizeIncrement", offsetof(SystemSettingsStruct, TestSizeIncrement), 3572, sizeof(SystemSettingsStruct::TestSizeIncrement), 4},
    {"SystemSettingsStruct.KeypadWait", offsetof(SystemSettingsStruct, KeypadWait), 3578, sizeof(SystemSettingsStruct::KeypadWait), 2},
    {"SystemSettingsStruct.KeyGroupNames", offsetof(SystemSettingsStruct, KeyGroupNames), 3580, sizeof(SystemSettingsStruct::KeyGroupNames), 231},
    {"SystemSettingsStruct.MemberDataMode", offsetof(SystemSettingsStruct, MemberDataMode), 3848, sizeof(SystemSettingsStruct::MemberDataMode), 1},
    {"SystemSettingsStruct.TipPLU", offsetof(SystemSettingsStruct, TipPLU), 4112, sizeof(SystemSettingsStruct::TipPLU), 4},
    {"SystemSettingsStruct.MemberTimingCharge", offsetof(SystemSettingsStruct, MemberTimingCharge), 4120, sizeof(SystemSettingsStruct::MemberTimingCharge), 8},
    {"SystemSettingsStruct.EuroFont", offsetof(SystemSettingsStruct, EuroFont), 4130, sizeof(SystemSettingsStruct::EuroFont), 2},
    {"SystemSettingsStruct.SaleTimeSeconds", offsetof(SystemSettingsStruct, SaleTimeSeconds), 4132, sizeof(SystemSettingsStruct::SaleTimeSeconds), 1},
    {"SystemSettingsStruct.ExclusiveUpdateTerminal", offsetof(SystemSettingsStruct, ExclusiveUpdateTerminal), 4134, sizeof(SystemSettingsStruct::ExclusiveUpdateTerminal), 2},
    {"SystemSettingsStruct.Clock24Hour", offsetof(SystemSettingsStruct, Clock24Hour), 4136, sizeof(SystemSettingsStruct::Clock24Hour), 1},
    {"SystemSettingsStruct.MaxTender", offsetof(SystemSettingsStruct, MaxTender), 4140, sizeof(SystemSettingsStruct::MaxTender), 4},
    {"SystemSettingsStruct.RoomAccountThreshold", offsetof(SystemSettingsStruct, RoomAccountThreshold), 4144, sizeof(SystemSettingsStruct::RoomAccountThreshold), 4},
    {"SystemSettingsStruct.MaxTableNumber", offsetof(SystemSettingsStruct, MaxTableNumber), 4148, sizeof(SystemSettingsStruct::MaxTableNumber), 2},
    {"SystemSettingsStruct.SeatPLU", offsetof(SystemSettingsStruct, SeatPLU), 4150, sizeof(SystemSettingsStruct::SeatPLU), 2},
    {"SystemSettingsStruct.PLUNotesApprovalSW", offsetof(SystemSettingsStruct, PLUNotesApprovalSW), 4152, sizeof(SystemSettingsStruct::PLUNotesApprovalSW), 260},
    {"SystemSettingsStruct.PLUNotesEnable", offsetof(SystemSettingsStruct, PLUNotesEnable), 4412, sizeof(SystemSettingsStruct::PLUNotesEnable), 1},
    {"SystemSettingsStruct.PLUNotesLineFormat", offsetof(SystemSettingsStruct, PLUNotesLineFormat), 4413, sizeof(SystemSettingsStruct::PLUNotesLineFormat), 1},
    {"SystemSettingsStruct.OutsideStockProgram", offsetof(SystemSettingsStruct, OutsideStockProgram), 4414, sizeof(SystemSettingsStruct::OutsideStockProgram), 260},
    {"SystemSettingsStruct.OutsideStockSwitch", offsetof(SystemSettingsStruct, OutsideStockSwitch), 4674, sizeof(SystemSettingsStruct::OutsideStockSwitch), 1},
    {"TillPortEntry", sizeof(TillPortEntry), 345, 0, 0},
    {"TillPortEntry.Slot", offsetof(TillPortEntry, Slot), 0, sizeof(TillPortEntry::Slot), 2},
    {"TillPortEntry.PortNumber", offsetof(TillPortEntry, PortNumber), 2, sizeof(TillPortEntry::PortNumber), 4},
    {"TillPortEntry.Kind", offsetof(TillPortEntry, Kind), 6, sizeof(TillPortEntry::Kind), 4},
    {"TillPortEntry.Baud", offsetof(TillPortEntry, Baud), 10, sizeof(TillPortEntry::Baud), 4},
    {"TillPortEntry.Parity", offsetof(TillPortEntry, Parity), 14, sizeof(TillPortEntry::Parity), 2},
    {"TillPortEntry.ErrorDetection", offsetof(TillPortEntry, ErrorDetection), 16, sizeof(TillPortEntry::ErrorDetection), 2},
    {"TillPortEntry.Delay", offsetof(TillPortEntry, Delay), 18, sizeof(TillPortEntry::Delay), 2},
    {"TillPortEntry.Timeout", offsetof(TillPortEntry, Timeout), 20, sizeof(TillPortEntry::Timeout), 2},
    {"TillPortEntry.CTS", offsetof(TillPortEntry, CTS), 22, sizeof(TillPortEntry::CTS), 1},
    {"TillPortEntry.RTS", offsetof(TillPortEntry, RTS), 23, sizeof(TillPortEntry::RTS), 1},
    {"TillPortEntry.Categories", offsetof(TillPortEntry, Categories), 24, sizeof(TillPortEntry::Categories), 32},
    {"TillPortEntry.Route1", offsetof(TillPortEntry, Route1), 56, sizeof(TillPortEntry::Route1), 2},
    {"TillPortEntry.Route2", offsetof(TillPortEntry, Route2), 58, sizeof(TillPortEntry::Route2), 2},
    {"TillPortEntry.SecondKind", offsetof(TillPortEntry, SecondKind), 60, sizeof(TillPortEntry::SecondKind), 4},
    {"TillPortEntry.MasterTerminal", offsetof(TillPortEntry, MasterTerminal), 64, sizeof(TillPortEntry::MasterTerminal), 2},
    {"TillPortEntry.GroupPrinting", offsetof(TillPortEntry, GroupPrinting), 66, sizeof(TillPortEntry::GroupPrinting), 2},
    {"TillPortEntry.StockFamily", offsetof(TillPortEntry, StockFamily), 68, sizeof(TillPortEntry::StockFamily), 4},
    {"TillPortEntry.Description", offsetof(TillPortEntry, Description), 72, sizeof(TillPortEntry::Description), 17},
    {"TillPortEntry.PrinterName", offsetof(TillPortEntry, PrinterName), 89, sizeof(TillPortEntry::PrinterName), 256},
    {"TillStruct", sizeof(TillStruct), 5766, 0, 0},
    {"TillStruct.Number", offsetof(TillStruct, Number), 0, sizeof(TillStruct::Number), 2},
    {"TillStruct.Name", offsetof(TillStruct, Name), 2, sizeof(TillStruct::Name), 17},
    {"TillStruct.Snoop", offsetof(TillStruct, Snoop), 19, sizeof(TillStruct::Snoop), 1},
    {"TillStruct.Flags", offsetof(TillStruct, Flags), 20, sizeof(TillStruct::Flags), 100},
    {"TillStruct.DoorDelay", offsetof(TillStruct, DoorDelay), 176, sizeof(TillStruct::DoorDelay), 4},
    {"TillStruct.ButtonCounter", offsetof(TillStruct, ButtonCounter), 260, sizeof(TillStruct::ButtonCounter), 2},
    {"TillStruct.CodeFile", offsetof(TillStruct, CodeFile), 262, sizeof(TillStruct::CodeFile), 255},
    {"TillStruct.RamVersion", offsetof(TillStruct, RamVersion), 517, sizeof(TillStruct::RamVersion), 2},
    {"TillStruct.PendingPLUs", offsetof(TillStruct, PendingPLUs), 519, sizeof(TillStruct::PendingPLUs), 400},
    {"TillStruct.NextGraphicSlot", offsetof(TillStruct, NextGraphicSlot), 949, sizeof(TillStruct::NextGraphicSlot), 1},
    {"TillStruct.GraphicList", offsetof(TillStruct, GraphicList), 950, sizeof(TillStruct::GraphicList), 150},
    {"TillStruct.KitchenMode", offsetof(TillStruct, KitchenMode), 1100, sizeof(TillStruct::KitchenMode), 2},
    {"TillStruct.PendingMembers", offsetof(TillStruct, PendingMembers), 1319, sizeof(TillStruct::PendingMembers), 400},
    {"TillStruct.PendingClerks", offsetof(TillStruct, PendingClerks), 1719, sizeof(TillStruct::PendingClerks), 400},
    {"TillStruct.ScheduledPriceLevel", offsetof(TillStruct, ScheduledPriceLevel), 2119, sizeof(TillStruct::ScheduledPriceLevel), 4},
    {"TillStruct.Type", offsetof(TillStruct, Type), 2123, sizeof(TillStruct::Type), 1},
    {"TillStruct.LocationID", offsetof(TillStruct, LocationID), 2124, sizeof(TillStruct::LocationID), 4},
    {"TillStruct.KeypadID", offsetof(TillStruct, KeypadID), 2128, sizeof(TillStruct::KeypadID), 4},
    {"TillStruct.MagStripe", offsetof(TillStruct, MagStripe), 2132, sizeof(TillStruct::MagStripe), 1},
    {"TillStruct.ReceiptMode", offsetof(TillStruct, ReceiptMode), 2133, sizeof(TillStruct::ReceiptMode), 4},
    {"TillStruct.JournalMode", offsetof(TillStruct, JournalMode), 2137, sizeof(TillStruct::JournalMode), 4},
    {"TillStruct.Ports", offsetof(TillStruct, Ports), 2141, sizeof(TillStruct::Ports), 3450},
    {"TillStruct.PaymentRequestSeq", offsetof(TillStruct, PaymentRequestSeq), 5591, sizeof(TillStruct::PaymentRequestSeq), 4},
    {"TillStruct.Version", offsetof(TillStruct, Version), 5595, sizeof(TillStruct::Version), 2},
    {"TillStruct.MemoryTotal", offsetof(TillStruct, MemoryTotal), 5597, sizeof(TillStruct::MemoryTotal), 2},
    {"TillStruct.MemoryFree", offsetof(TillStruct, MemoryFree), 5599, sizeof(TillStruct::MemoryFree), 2},
    {"TillStruct.RunTime5603", offsetof(TillStruct, RunTime5603), 5603, sizeof(TillStruct::RunTime5603), 4},
    {"TillStruct.LastSaleID", offsetof(TillStruct, LastSaleID), 5607, sizeof(TillStruct::LastSaleID), 2},
    {"TillStruct.LastSaleDate", offsetof(TillStruct, LastSaleDate), 5609, sizeof(TillStruct::LastSaleDate), 6},
    {"TillStruct.RunTime5615", offsetof(TillStruct, RunTime5615), 5615, sizeof(TillStruct::RunTime5615), 6},
    {"TillStruct.LastSaleTime", offsetof(TillStruct, LastSaleTime), 5621, sizeof(TillStruct::LastSaleTime), 6},
    {"TillStruct.RunTime5627", offsetof(TillStruct, RunTime5627), 5627, sizeof(TillStruct::RunTime5627), 6},
    {"TillStruct.TimeSyncDate", offsetof(TillStruct, TimeSyncDate), 5633, sizeof(TillStruct::TimeSyncDate), 6},
    {"TillStruct.PriceLevel", offsetof(TillStruct, PriceLevel), 5639, sizeof(TillStruct::PriceLevel), 1},
    {"TillStruct.DrawerMode", offsetof(TillStruct, DrawerMode), 5641, sizeof(TillStruct::DrawerMode), 4},
    {"TillStruct.DoorMember", offsetof(TillStruct, DoorMember), 5657, sizeof(TillStruct::DoorMember), 4},
    {"TillStruct.Revision", offsetof(TillStruct, Revision), 5662, sizeof(TillStruct::Revision), 2},
    {"TillStruct.RamVersionHigh", offsetof(TillStruct, RamVersionHigh), 5664, sizeof(TillStruct::RamVersionHigh), 2},
    {"TillStruct.LastClerk", offsetof(TillStruct, LastClerk), 5666, sizeof(TillStruct::LastClerk), 2},
    {"TillStruct.ScheduledKeypad", offsetof(TillStruct, ScheduledKeypad), 5668, sizeof(TillStruct::ScheduledKeypad), 4},
    {"TillStruct.ChipPinAddress", offsetof(TillStruct, ChipPinAddress), 5672, sizeof(TillStruct::ChipPinAddress), 17},
    {"TillStruct.SleepMode", offsetof(TillStruct, SleepMode), 5717, sizeof(TillStruct::SleepMode), 1},
    {"TillStruct.CodeDownloadRequest", offsetof(TillStruct, CodeDownloadRequest), 5718, sizeof(TillStruct::CodeDownloadRequest), 4},
    {"TillStruct.LocationOverride", offsetof(TillStruct, LocationOverride), 5726, sizeof(TillStruct::LocationOverride), 4},
    {"TillStruct.LastWord", offsetof(TillStruct, LastWord), 5764, sizeof(TillStruct::LastWord), 2},
    {"AreaStruct", sizeof(AreaStruct), 2796, 0, 0},
    {"AreaStruct.ID", offsetof(AreaStruct, ID), 0, sizeof(AreaStruct::ID), 2},
    {"AreaStruct.Changed", offsetof(AreaStruct, Changed), 2, sizeof(AreaStruct::Changed), 1},
    {"AreaStruct.Name", offsetof(AreaStruct, Name), 3, sizeof(AreaStruct::Name), 17},
    {"AreaStruct.DefaultPriceLevel", offsetof(AreaStruct, DefaultPriceLevel), 20, sizeof(AreaStruct::DefaultPriceLevel), 1},
    {"AreaStruct.ClerkMode", offsetof(AreaStruct, ClerkMode), 21, sizeof(AreaStruct::ClerkMode), 1},
    {"AreaStruct.IdleText", offsetof(AreaStruct, IdleText), 22, sizeof(AreaStruct::IdleText), 109},
    {"AreaStruct.IdleDelay", offsetof(AreaStruct, IdleDelay), 132, sizeof(AreaStruct::IdleDelay), 4},
    {"AreaStruct.DisplayMode", offsetof(AreaStruct, DisplayMode), 136, sizeof(AreaStruct::DisplayMode), 1},
    {"AreaStruct.Scrollable", offsetof(AreaStruct, Scrollable), 137, sizeof(AreaStruct::Scrollable), 1},
    {"AreaStruct.ScrollRate", offsetof(AreaStruct, ScrollRate), 140, sizeof(AreaStruct::ScrollRate), 4},
    {"AreaStruct.ReceiptHeader", offsetof(AreaStruct, ReceiptHeader), 144, sizeof(AreaStruct::ReceiptHeader), 257},
    {"AreaStruct.ReceiptTrailer", offsetof(AreaStruct, ReceiptTrailer), 401, sizeof(AreaStruct::ReceiptTrailer), 513},
    {"AreaStruct.RunningSubtotal", offsetof(AreaStruct, RunningSubtotal), 914, sizeof(AreaStruct::RunningSubtotal), 1},
    {"AreaStruct.MemberLookup", offsetof(AreaStruct, MemberLookup), 915, sizeof(AreaStruct::MemberLookup), 1},
    {"AreaStruct.InputMask", offsetof(AreaStruct, InputMask), 916, sizeof(AreaStruct::InputMask), 41},
    {"AreaStruct.MasterTerminal", offsetof(AreaStruct, MasterTerminal), 958, sizeof(AreaStruct::MasterTerminal), 2},
    {"AreaStruct.Byte960", offsetof(AreaStruct, Byte960), 960, sizeof(AreaStruct::Byte960), 1},
    {"AreaStruct.SeparatorOption", offsetof(AreaStruct, SeparatorOption), 962, sizeof(AreaStruct::SeparatorOption), 2},
    {"AreaStruct.PrintPLU", offsetof(AreaStruct, PrintPLU), 964, sizeof(AreaStruct::PrintPLU), 1},
    {"AreaStruct.InstructionHighlight", offsetof(AreaStruct, InstructionHighlight), 966, sizeof(AreaStruct::InstructionHighlight), 41},
    {"AreaStruct.NormalHighlight", offsetof(AreaStruct, NormalHighlight), 1007, sizeof(AreaStruct::NormalHighlight), 41},
    {"AreaStruct.Word1048", offsetof(AreaStruct, Word1048), 1048, sizeof(AreaStruct::Word1048), 2},
    {"AreaStruct.CashWarning", offsetof(AreaStruct, CashWarning), 1052, sizeof(AreaStruct::CashWarning), 4},
    {"AreaStruct.DataInputMode", offsetof(AreaStruct, DataInputMode), 1056, sizeof(AreaStruct::DataInputMode), 1},
    {"AreaStruct.Awake", offsetof(AreaStruct, Awake), 1057, sizeof(AreaStruct::Awake), 1},
    {"AreaStruct.ItemOverride", offsetof(AreaStruct, ItemOverride), 1058, sizeof(AreaStruct::ItemOverride), 1},
    {"AreaStruct.GroupHeaders", offsetof(AreaStruct, GroupHeaders), 1059, sizeof(AreaStruct::GroupHeaders), 1},
    {"AreaStruct.MemberPriceLevels", offsetof(AreaStruct, MemberPriceLevels), 1060, sizeof(AreaStruct::MemberPriceLevels), 1020},
    {"AreaStruct.MemberTypes", offsetof(AreaStruct, MemberTypes), 2080, sizeof(AreaStruct::MemberTypes), 32},
    {"AreaStruct.Categories", offsetof(AreaStruct, Categories), 2112, sizeof(AreaStruct::Categories), 32},
    {"AreaStruct.ClerkTypes", offsetof(AreaStruct, ClerkTypes), 2144, sizeof(AreaStruct::ClerkTypes), 32},
    {"AreaStruct.Accounts", offsetof(AreaStruct, Accounts), 2176, sizeof(AreaStruct::Accounts), 1},
    {"AreaStruct.TipMode", offsetof(AreaStruct, TipMode), 2177, sizeof(AreaStruct::TipMode), 1},
    {"AreaStruct.GlobalMemberMode", offsetof(AreaStruct, GlobalMemberMode), 2178, sizeof(AreaStruct::GlobalMemberMode), 1},
    {"AreaStruct.MemberDataMode", offsetof(AreaStruct, MemberDataMode), 2179, sizeof(AreaStruct::MemberDataMode), 1},
    {"AreaStruct.Byte2180", offsetof(AreaStruct, Byte2180), 2180, sizeof(AreaStruct::Byte2180), 1},
    {"AreaStruct.Byte2181", offsetof(AreaStruct, Byte2181), 2181, sizeof(AreaStruct::Byte2181), 1},
    {"AreaStruct.Interfaces", offsetof(AreaStruct, Interfaces), 2182, sizeof(AreaStruct::Interfaces), 32},
    {"AreaStruct.TimeOffset", offsetof(AreaStruct, TimeOffset), 2700, sizeof(AreaStruct::TimeOffset), 4},
    {"AreaStruct.CompulsoryLevel", offsetof(AreaStruct, CompulsoryLevel), 2704, sizeof(AreaStruct::CompulsoryLevel), 1},
    {"AreaStruct.Family", offsetof(AreaStruct, Family), 2706, sizeof(AreaStruct::Family), 2},
    {"AreaStruct.PLUPromoID", offsetof(AreaStruct, PLUPromoID), 2708, sizeof(AreaStruct::PLUPromoID), 2},
    {"AreaStruct.Word2710", offsetof(AreaStruct, Word2710), 2710, sizeof(AreaStruct::Word2710), 2},
    {"AreaStruct.Word2712", offsetof(AreaStruct, Word2712), 2712, sizeof(AreaStruct::Word2712), 2},
    {"AreaStruct.StockFamily", offsetof(AreaStruct, StockFamily), 2716, sizeof(AreaStruct::StockFamily), 4},
    {"AreaStruct.Byte2720", offsetof(AreaStruct, Byte2720), 2720, sizeof(AreaStruct::Byte2720), 1},
    {"AreaStruct.Byte2721", offsetof(AreaStruct, Byte2721), 2721, sizeof(AreaStruct::Byte2721), 1},
    {"AreaStruct.Byte2722", offsetof(AreaStruct, Byte2722), 2722, sizeof(AreaStruct::Byte2722), 1},
    {"AreaStruct.Byte2723", offsetof(AreaStruct, Byte2723), 2723, sizeof(AreaStruct::Byte2723), 1},
    {"AreaStruct.SeatID", offsetof(AreaStruct, SeatID), 2724, sizeof(AreaStruct::SeatID), 4},
    {"AreaStruct.Byte2728", offsetof(AreaStruct, Byte2728), 2728, sizeof(AreaStruct::Byte2728), 1},
    {"AreaStruct.DrinkHourlyLimit", offsetof(AreaStruct, DrinkHourlyLimit), 2729, sizeof(AreaStruct::DrinkHourlyLimit), 1},
    {"AreaStruct.DrinkDailyLimit", offsetof(AreaStruct, DrinkDailyLimit), 2730, sizeof(AreaStruct::DrinkDailyLimit), 1},
    {"AreaStruct.DrinkMode", offsetof(AreaStruct, DrinkMode), 2731, sizeof(AreaStruct::DrinkMode), 1},
    {"AreaStruct.Byte2732", offsetof(AreaStruct, Byte2732), 2732, sizeof(AreaStruct::Byte2732), 1},
    {"AreaStruct.Byte2733", offsetof(AreaStruct, Byte2733), 2733, sizeof(AreaStruct::Byte2733), 1},
    {"AreaStruct.Word2734", offsetof(AreaStruct, Word2734), 2734, sizeof(AreaStruct::Word2734), 2},
    {"AreaStruct.Words2736", offsetof(AreaStruct, Words2736), 2736, sizeof(AreaStruct::Words2736), 40},
    {"AreaStruct.SaleDrinkLimit", offsetof(AreaStruct, SaleDrinkLimit), 2776, sizeof(AreaStruct::SaleDrinkLimit), 1},
    {"AreaStruct.Word2780", offsetof(AreaStruct, Word2780), 2780, sizeof(AreaStruct::Word2780), 4},
    {"AreaStruct.PriceLevels", offsetof(AreaStruct, PriceLevels), 2784, sizeof(AreaStruct::PriceLevels), 10},
    {"AreaStruct.Byte2794", offsetof(AreaStruct, Byte2794), 2794, sizeof(AreaStruct::Byte2794), 1},
    {"ProdStruct", sizeof(ProdStruct), 572, 0, 0},
    {"ProdStruct.ID", offsetof(ProdStruct, ID), 0, sizeof(ProdStruct::ID), 2},
    {"ProdStruct.Changed", offsetof(ProdStruct, Changed), 2, sizeof(ProdStruct::Changed), 1},
    {"ProdStruct.FormerID", offsetof(ProdStruct, FormerID), 4, sizeof(ProdStruct::FormerID), 2},
    {"ProdStruct.Name", offsetof(ProdStruct, Name), 6, sizeof(ProdStruct::Name), 20},
    {"ProdStruct.Category", offsetof(ProdStruct, Category), 26, sizeof(ProdStruct::Category), 2},
    {"ProdStruct.Word60", offsetof(ProdStruct, Word60), 60, sizeof(ProdStruct::Word60), 2},
    {"ProdStruct.ModifierBase", offsetof(ProdStruct, ModifierBase), 62, sizeof(ProdStruct::ModifierBase), 1},
    {"ProdStruct.Prices", offsetof(ProdStruct, Prices), 64, sizeof(ProdStruct::Prices), 200},
    {"ProdStruct.Cost", offsetof(ProdStruct, Cost), 264, sizeof(ProdStruct::Cost), 4},
    {"ProdStruct.Codes", offsetof(ProdStruct, Codes), 268, sizeof(ProdStruct::Codes), 300},
    {"ProdStruct.Holder", offsetof(ProdStruct, Holder), 568, sizeof(ProdStruct::Holder), 4},
    {"CategoryStruct", sizeof(CategoryStruct), 44, 0, 0},
    {"CategoryStruct.ID", offsetof(CategoryStruct, ID), 0, sizeof(CategoryStruct::ID), 2},
    {"CategoryStruct.Changed", offsetof(CategoryStruct, Changed), 2, sizeof(CategoryStruct::Changed), 1},
    {"CategoryStruct.Name", offsetof(CategoryStruct, Name), 3, sizeof(CategoryStruct::Name), 17},
    {"CategoryStruct.Fractional", offsetof(CategoryStruct, Fractional), 20, sizeof(CategoryStruct::Fractional), 1},
    {"CategoryStruct.Instruction", offsetof(CategoryStruct, Instruction), 21, sizeof(CategoryStruct::Instruction), 1},
    {"CategoryStruct.AutoAdd", offsetof(CategoryStruct, AutoAdd), 22, sizeof(CategoryStruct::AutoAdd), 1},
    {"CategoryStruct.ModifierCount", offsetof(CategoryStruct, ModifierCount), 24, sizeof(CategoryStruct::ModifierCount), 2},
    {"CategoryStruct.NonSale", offsetof(CategoryStruct, NonSale), 26, sizeof(CategoryStruct::NonSale), 1},
    {"CategoryStruct.Link1", offsetof(CategoryStruct, Link1), 28, sizeof(CategoryStruct::Link1), 2},
    {"CategoryStruct.Link2", offsetof(CategoryStruct, Link2), 30, sizeof(CategoryStruct::Link2), 2},
    {"CategoryStruct.GroupID", offsetof(CategoryStruct, GroupID), 32, sizeof(CategoryStruct::GroupID), 2},
    {"CategoryStruct.DefaultModifier", offsetof(CategoryStruct, DefaultModifier), 36, sizeof(CategoryStruct::DefaultModifier), 4},
    {"CategoryStruct.RuleNumber", offsetof(CategoryStruct, RuleNumber), 40, sizeof(CategoryStruct::RuleNumber), 2},
    {"CustomerStruct", sizeof(CustomerStruct), 304, 0, 0},
    {"CustomerStruct.ID", offsetof(CustomerStruct, ID), 0, sizeof(CustomerStruct::ID), 2},
    {"CustomerStruct.Changed", offsetof(CustomerStruct, Changed), 2, sizeof(CustomerStruct::Changed), 1},
    {"CustomerStruct.LinkID", offsetof(CustomerStruct, LinkID), 4, sizeof(CustomerStruct::LinkID), 2},
    {"CustomerStruct.Name", offsetof(CustomerStruct, Name), 6, sizeof(CustomerStruct::Name), 17},
    {"CustomerStruct.Address", offsetof(CustomerStruct, Address), 23, sizeof(CustomerStruct::Address), 101},
    {"CustomerStruct.PhoneH", offsetof(CustomerStruct, PhoneH), 124, sizeof(CustomerStruct::PhoneH), 21},
    {"CustomerStruct.PhoneW", offsetof(CustomerStruct, PhoneW), 145, sizeof(CustomerStruct::PhoneW), 21},
    {"CustomerStruct.MemberActive", offsetof(CustomerStruct, MemberActive), 166, sizeof(CustomerStruct::MemberActive), 1},
    {"CustomerStruct.MemberID", offsetof(CustomerStruct, MemberID), 172, sizeof(CustomerStruct::MemberID), 4},
    {"CustomerStruct.MemberType", offsetof(CustomerStruct, MemberType), 184, sizeof(CustomerStruct::MemberType), 2},
    {"CustomerStruct.AccountActive", offsetof(CustomerStruct, AccountActive), 186, sizeof(CustomerStruct::AccountActive), 1},
    {"CustomerStruct.Byte192", offsetof(CustomerStruct, Byte192), 192, sizeof(CustomerStruct::Byte192), 1},
    {"CustomerStruct.Limit", offsetof(CustomerStruct, Limit), 196, sizeof(CustomerStruct::Limit), 4},
    {"CustomerStruct.Balance", offsetof(CustomerStruct, Balance), 200, sizeof(CustomerStruct::Balance), 4},
    {"CustomerStruct.RemovalMark", offsetof(CustomerStruct, RemovalMark), 204, sizeof(CustomerStruct::RemovalMark), 4},
    {"CustomerStruct.Date224", offsetof(CustomerStruct, Date224), 224, sizeof(CustomerStruct::Date224), 4},
    {"CustomerStruct.Date264", offsetof(CustomerStruct, Date264), 264, sizeof(CustomerStruct::Date264), 4},
    {"CustomerStruct.Points", offsetof(CustomerStruct, Points), 288, sizeof(CustomerStruct::Points), 8},
    {"CustomerStruct.After", offsetof(CustomerStruct, After), 296, sizeof(CustomerStruct::After), 8},
    {"KeypadKeyStruct", sizeof(KeypadKeyStruct), 146, 0, 0},
    {"KeypadKeyStruct.Byte0", offsetof(KeypadKeyStruct, Byte0), 0, sizeof(KeypadKeyStruct::Byte0), 1},
    {"KeypadKeyStruct.Type", offsetof(KeypadKeyStruct, Type), 1, sizeof(KeypadKeyStruct::Type), 2},
    {"KeypadKeyStruct.Label", offsetof(KeypadKeyStruct, Label), 3, sizeof(KeypadKeyStruct::Label), 41},
    {"KeypadKeyStruct.Amount", offsetof(KeypadKeyStruct, Amount), 44, sizeof(KeypadKeyStruct::Amount), 4},
    {"KeypadKeyStruct.Graphic", offsetof(KeypadKeyStruct, Graphic), 48, sizeof(KeypadKeyStruct::Graphic), 2},
    {"KeypadKeyStruct.Prompt", offsetof(KeypadKeyStruct, Prompt), 50, sizeof(KeypadKeyStruct::Prompt), 41},
    {"KeypadKeyStruct.Data", offsetof(KeypadKeyStruct, Data), 91, sizeof(KeypadKeyStruct::Data), 4},
    {"KeypadKeyStruct.Data2", offsetof(KeypadKeyStruct, Data2), 95, sizeof(KeypadKeyStruct::Data2), 2},
    {"KeypadKeyStruct.PasswordFlag", offsetof(KeypadKeyStruct, PasswordFlag), 97, sizeof(KeypadKeyStruct::PasswordFlag), 1},
    {"KeypadKeyStruct.Password", offsetof(KeypadKeyStruct, Password), 98, sizeof(KeypadKeyStruct::Password), 41},
    {"KeypadKeyStruct.FontSize", offsetof(KeypadKeyStruct, FontSize), 139, sizeof(KeypadKeyStruct::FontSize), 2},
    {"KeypadKeyStruct.Bold", offsetof(KeypadKeyStruct, Bold), 141, sizeof(KeypadKeyStruct::Bold), 1},
    {"KeypadKeyStruct.NotPrinted", offsetof(KeypadKeyStruct, NotPrinted), 142, sizeof(KeypadKeyStruct::NotPrinted), 1},
    {"KeypadKeyStruct.Size", offsetof(KeypadKeyStruct, Size), 143, sizeof(KeypadKeyStruct::Size), 1},
    {"KeypadKeyStruct.Colour", offsetof(KeypadKeyStruct, Colour), 144, sizeof(KeypadKeyStruct::Colour), 1},
    {"KeypadKeyStruct.Group", offsetof(KeypadKeyStruct, Group), 145, sizeof(KeypadKeyStruct::Group), 1},
    {"KeypadMenuEntry", sizeof(KeypadMenuEntry), 24, 0, 0},
    {"KeypadMenuEntry.MenuID", offsetof(KeypadMenuEntry, MenuID), 0, sizeof(KeypadMenuEntry::MenuID), 1},
    {"KeypadMenuEntry.Label", offsetof(KeypadMenuEntry, Label), 1, sizeof(KeypadMenuEntry::Label), 18},
    {"KeypadMenuEntry.Sticky", offsetof(KeypadMenuEntry, Sticky), 19, sizeof(KeypadMenuEntry::Sticky), 1},
    {"KeypadMenuEntry.Sorted", offsetof(KeypadMenuEntry, Sorted), 20, sizeof(KeypadMenuEntry::Sorted), 4},
    {"KeypadMenuItem", sizeof(KeypadMenuItem), 153, 0, 0},
    {"KeypadMenuItem.ItemNumber", offsetof(KeypadMenuItem, ItemNumber), 0, sizeof(KeypadMenuItem::ItemNumber), 2},
    {"KeypadMenuItem.MenuID", offsetof(KeypadMenuItem, MenuID), 2, sizeof(KeypadMenuItem::MenuID), 1},
    {"KeypadMenuItem.ItemID", offsetof(KeypadMenuItem, ItemID), 3, sizeof(KeypadMenuItem::ItemID), 2},
    {"KeypadMenuItem.LinkID", offsetof(KeypadMenuItem, LinkID), 5, sizeof(KeypadMenuItem::LinkID), 2},
    {"KeypadMenuItem.Key", offsetof(KeypadMenuItem, Key), 7, sizeof(KeypadMenuItem::Key), 146},
    {"KeypadMenuLayout", sizeof(KeypadMenuLayout), 159376, 0, 0},
    {"KeypadMenuLayout.Menus", offsetof(KeypadMenuLayout, Menus), 0, sizeof(KeypadMenuLayout::Menus), 6120},
    {"KeypadMenuLayout.MenuByte", offsetof(KeypadMenuLayout, MenuByte), 6120, sizeof(KeypadMenuLayout::MenuByte), 1},
    {"KeypadMenuLayout.MenuFlags", offsetof(KeypadMenuLayout, MenuFlags), 6121, sizeof(KeypadMenuLayout::MenuFlags), 255},
    {"KeypadMenuLayout.Items", offsetof(KeypadMenuLayout, Items), 6376, sizeof(KeypadMenuLayout::Items), 153000},
    {"TaxStruct", sizeof(TaxStruct), 80, 0, 0},
    {"TaxStruct.ID", offsetof(TaxStruct, ID), 0, sizeof(TaxStruct::ID), 2},
    {"TaxStruct.Changed", offsetof(TaxStruct, Changed), 2, sizeof(TaxStruct::Changed), 2},
    {"TaxStruct.Type", offsetof(TaxStruct, Type), 4, sizeof(TaxStruct::Type), 2},
    {"TaxStruct.Style", offsetof(TaxStruct, Style), 6, sizeof(TaxStruct::Style), 2},
    {"TaxStruct.Rate", offsetof(TaxStruct, Rate), 8, sizeof(TaxStruct::Rate), 2},
    {"TaxStruct.Threshold", offsetof(TaxStruct, Threshold), 12, sizeof(TaxStruct::Threshold), 4},
    {"TaxStruct.Name", offsetof(TaxStruct, Name), 16, sizeof(TaxStruct::Name), 17},
    {"TaxStruct.Categories", offsetof(TaxStruct, Categories), 33, sizeof(TaxStruct::Categories), 32},
    {"TaxStruct.Active", offsetof(TaxStruct, Active), 66, sizeof(TaxStruct::Active), 2},
    {"TaxStruct.DisplayVAT", offsetof(TaxStruct, DisplayVAT), 68, sizeof(TaxStruct::DisplayVAT), 2},
    {"TaxStruct.PriceLevels", offsetof(TaxStruct, PriceLevels), 70, sizeof(TaxStruct::PriceLevels), 10},
    {"GroupStruct", sizeof(GroupStruct), 24, 0, 0},
    {"GroupStruct.ID", offsetof(GroupStruct, ID), 0, sizeof(GroupStruct::ID), 2},
    {"GroupStruct.Changed", offsetof(GroupStruct, Changed), 2, sizeof(GroupStruct::Changed), 1},
    {"GroupStruct.Name", offsetof(GroupStruct, Name), 3, sizeof(GroupStruct::Name), 17},
    {"MediaStruct", sizeof(MediaStruct), 32, 0, 0},
    {"MediaStruct.ID", offsetof(MediaStruct, ID), 0, sizeof(MediaStruct::ID), 2},
    {"MediaStruct.Name", offsetof(MediaStruct, Name), 2, sizeof(MediaStruct::Name), 17},
    {"MediaStruct.Flags", offsetof(MediaStruct, Flags), 24, sizeof(MediaStruct::Flags), 2},
    {"PriceLevelNameStruct", sizeof(PriceLevelNameStruct), 36, 0, 0},
    {"PriceLevelNameStruct.ID", offsetof(PriceLevelNameStruct, ID), 0, sizeof(PriceLevelNameStruct::ID), 2},
    {"PriceLevelNameStruct.Changed", offsetof(PriceLevelNameStruct, Changed), 2, sizeof(PriceLevelNameStruct::Changed), 2},
    {"PriceLevelNameStruct.Name", offsetof(PriceLevelNameStruct, Name), 4, sizeof(PriceLevelNameStruct::Name), 17},
    {"DiscountTypeStruct", sizeof(DiscountTypeStruct), 35, 0, 0},
    {"DiscountTypeStruct.ID", offsetof(DiscountTypeStruct, ID), 0, sizeof(DiscountTypeStruct::ID), 2},
    {"DiscountTypeStruct.Changed", offsetof(DiscountTypeStruct, Changed), 2, sizeof(DiscountTypeStruct::Changed), 2},
    {"DiscountTypeStruct.Name", offsetof(DiscountTypeStruct, Name), 4, sizeof(DiscountTypeStruct::Name), 21},
    {"DiscountTypeStruct.Percentage", offsetof(DiscountTypeStruct, Percentage), 25, sizeof(DiscountTypeStruct::Percentage), 8},
    {"DiscountTypeStruct.PriceLevel", offsetof(DiscountTypeStruct, PriceLevel), 33, sizeof(DiscountTypeStruct::PriceLevel), 2},
    {"ExchangeRateStruct", sizeof(ExchangeRateStruct), 32, 0, 0},
    {"ExchangeRateStruct.ID", offsetof(ExchangeRateStruct, ID), 0, sizeof(ExchangeRateStruct::ID), 2},
    {"ExchangeRateStruct.Changed", offsetof(ExchangeRateStruct, Changed), 2, sizeof(ExchangeRateStruct::Changed), 2},
    {"ExchangeRateStruct.Name", offsetof(ExchangeRateStruct, Name), 4, sizeof(ExchangeRateStruct::Name), 20},
    {"ExchangeRateStruct.Rate", offsetof(ExchangeRateStruct, Rate), 24, sizeof(ExchangeRateStruct::Rate), 8},
    {"MemberTypeStruct", sizeof(MemberTypeStruct), 26, 0, 0},
    {"MemberTypeStruct.ID", offsetof(MemberTypeStruct, ID), 0, sizeof(MemberTypeStruct::ID), 2},
    {"MemberTypeStruct.Changed", offsetof(MemberTypeStruct, Changed), 2, sizeof(MemberTypeStruct::Changed), 2},
    {"MemberTypeStruct.Name", offsetof(MemberTypeStruct, Name), 4, sizeof(MemberTypeStruct::Name), 22},
    {"ClerkTypeStruct", sizeof(ClerkTypeStruct), 240, 0, 0},
    {"ClerkTypeStruct.ID", offsetof(ClerkTypeStruct, ID), 0, sizeof(ClerkTypeStruct::ID), 2},
    {"ClerkTypeStruct.Changed", offsetof(ClerkTypeStruct, Changed), 2, sizeof(ClerkTypeStruct::Changed), 2},
    {"ClerkTypeStruct.Name", offsetof(ClerkTypeStruct, Name), 4, sizeof(ClerkTypeStruct::Name), 33},
    {"ClerkTypeStruct.KeyGroups", offsetof(ClerkTypeStruct, KeyGroups), 128, sizeof(ClerkTypeStruct::KeyGroups), 4},
    {"ClerkTypeStruct.Access", offsetof(ClerkTypeStruct, Access), 136, sizeof(ClerkTypeStruct::Access), 50},
    {"AJLStruct", sizeof(AJLStruct), 274, 0, 0},
    {"AJLStruct.ID", offsetof(AJLStruct, ID), 0, sizeof(AJLStruct::ID), 2},
    {"AJLStruct.Changed", offsetof(AJLStruct, Changed), 2, sizeof(AJLStruct::Changed), 2},
    {"AJLStruct.Extension", offsetof(AJLStruct, Extension), 4, sizeof(AJLStruct::Extension), 11},
    {"AJLStruct.Folder", offsetof(AJLStruct, Folder), 15, sizeof(AJLStruct::Folder), 259},
    {"GraphicStruct", sizeof(GraphicStruct), 287, 0, 0},
    {"GraphicStruct.ID", offsetof(GraphicStruct, ID), 0, sizeof(GraphicStruct::ID), 2},
    {"GraphicStruct.Changed", offsetof(GraphicStruct, Changed), 2, sizeof(GraphicStruct::Changed), 2},
    {"GraphicStruct.Name", offsetof(GraphicStruct, Name), 4, sizeof(GraphicStruct::Name), 17},
    {"GraphicStruct.Path", offsetof(GraphicStruct, Path), 21, sizeof(GraphicStruct::Path), 260},
    {"GraphicStruct.SizeFlag", offsetof(GraphicStruct, SizeFlag), 281, sizeof(GraphicStruct::SizeFlag), 1},
    {"GraphicStruct.Kind", offsetof(GraphicStruct, Kind), 282, sizeof(GraphicStruct::Kind), 1},
    {"GraphicStruct.Bold", offsetof(GraphicStruct, Bold), 283, sizeof(GraphicStruct::Bold), 1},
    {"GraphicStruct.Italic", offsetof(GraphicStruct, Italic), 284, sizeof(GraphicStruct::Italic), 1},
    {"GraphicStruct.Underline", offsetof(GraphicStruct, Underline), 285, sizeof(GraphicStruct::Underline), 1},
    {"GraphicStruct.FontSize", offsetof(GraphicStruct, FontSize), 286, sizeof(GraphicStruct::FontSize), 1},
    {"RuleStruct", sizeof(RuleStruct), 89, 0, 0},
    {"RuleStruct.ID", offsetof(RuleStruct, ID), 0, sizeof(RuleStruct::ID), 2},
    {"RuleStruct.Changed", offsetof(RuleStruct, Changed), 2, sizeof(RuleStruct::Changed), 2},
    {"RuleStruct.Name", offsetof(RuleStruct, Name), 4, sizeof(RuleStruct::Name), 32},
    {"RuleStruct.Kind", offsetof(RuleStruct, Kind), 36, sizeof(RuleStruct::Kind), 4},
    {"RuleStruct.Pairs", offsetof(RuleStruct, Pairs), 40, sizeof(RuleStruct::Pairs), 32},
    {"RuleStruct.Tail72", offsetof(RuleStruct, Tail72), 72, sizeof(RuleStruct::Tail72), 16},
    {"RuleStruct.Flag", offsetof(RuleStruct, Flag), 88, sizeof(RuleStruct::Flag), 1},
    {"UpsizeStruct", sizeof(UpsizeStruct), 42, 0, 0},
    {"UpsizeStruct.ID", offsetof(UpsizeStruct, ID), 0, sizeof(UpsizeStruct::ID), 2},
    {"UpsizeStruct.Changed", offsetof(UpsizeStruct, Changed), 2, sizeof(UpsizeStruct::Changed), 2},
    {"UpsizeStruct.Name", offsetof(UpsizeStruct, Name), 4, sizeof(UpsizeStruct::Name), 32},
    {"UpsizeStruct.CategoryID", offsetof(UpsizeStruct, CategoryID), 36, sizeof(UpsizeStruct::CategoryID), 2},
    {"UpsizeStruct.Offset", offsetof(UpsizeStruct, Offset), 38, sizeof(UpsizeStruct::Offset), 4},
    {"PLUPromoRecord", sizeof(PLUPromoRecord), 68, 0, 0},
    {"PLUPromoRecord.ID", offsetof(PLUPromoRecord, ID), 0, sizeof(PLUPromoRecord::ID), 2},
    {"PLUPromoRecord.Changed", offsetof(PLUPromoRecord, Changed), 2, sizeof(PLUPromoRecord::Changed), 2},
    {"PLUPromoRecord.Name", offsetof(PLUPromoRecord, Name), 4, sizeof(PLUPromoRecord::Name), 21},
    {"PLUPromoRecord.Categories", offsetof(PLUPromoRecord, Categories), 25, sizeof(PLUPromoRecord::Categories), 32},
    {"PLUPromoRecord.PromoPLU", offsetof(PLUPromoRecord, PromoPLU), 60, sizeof(PLUPromoRecord::PromoPLU), 4},
    {"PLUPromoRecord.Amount", offsetof(PLUPromoRecord, Amount), 64, sizeof(PLUPromoRecord::Amount), 4},
    {"LoyaltyConditionStruct", sizeof(LoyaltyConditionStruct), 810, 0, 0},
    {"LoyaltyConditionStruct.ID", offsetof(LoyaltyConditionStruct, ID), 0, sizeof(LoyaltyConditionStruct::ID), 2},
    {"LoyaltyConditionStruct.Changed", offsetof(LoyaltyConditionStruct, Changed), 2, sizeof(LoyaltyConditionStruct::Changed), 2},
    {"LoyaltyConditionStruct.Categories", offsetof(LoyaltyConditionStruct, Categories), 4, sizeof(LoyaltyConditionStruct::Categories), 255},
    {"LoyaltyConditionStruct.Locations", offsetof(LoyaltyConditionStruct, Locations), 259, sizeof(LoyaltyConditionStruct::Locations), 255},
    {"LoyaltyConditionStruct.StartDay", offsetof(LoyaltyConditionStruct, StartDay), 514, sizeof(LoyaltyConditionStruct::StartDay), 2},
    {"LoyaltyConditionStruct.EndDay", offsetof(LoyaltyConditionStruct, EndDay), 516, sizeof(LoyaltyConditionStruct::EndDay), 2},
    {"LoyaltyConditionStruct.Start", offsetof(LoyaltyConditionStruct, Start), 518, sizeof(LoyaltyConditionStruct::Start), 6},
    {"LoyaltyConditionStruct.End", offsetof(LoyaltyConditionStruct, End), 524, sizeof(LoyaltyConditionStruct::End), 6},
    {"LoyaltyConditionStruct.Points", offsetof(LoyaltyConditionStruct, Points), 530, sizeof(LoyaltyConditionStruct::Points), 2},
    {"LoyaltyConditionStruct.ValidUntil", offsetof(LoyaltyConditionStruct, ValidUntil), 532, sizeof(LoyaltyConditionStruct::ValidUntil), 6},
    {"LoyaltyConditionStruct.Name", offsetof(LoyaltyConditionStruct, Name), 538, sizeof(LoyaltyConditionStruct::Name), 17},
    {"LoyaltyConditionStruct.MemberTypes", offsetof(LoyaltyConditionStruct, MemberTypes), 555, sizeof(LoyaltyConditionStruct::MemberTypes), 255},
    {"TerminalFontStruct", sizeof(TerminalFontStruct), 36, 0, 0},
    {"TerminalFontStruct.ID", offsetof(TerminalFontStruct, ID), 0, sizeof(TerminalFontStruct::ID), 2},
    {"TerminalFontStruct.Changed", offsetof(TerminalFontStruct, Changed), 2, sizeof(TerminalFontStruct::Changed), 2},
    {"TerminalFontStruct.Name", offsetof(TerminalFontStruct, Name), 4, sizeof(TerminalFontStruct::Name), 17},
    {"TerminalFontStruct.Code", offsetof(TerminalFontStruct, Code), 21, sizeof(TerminalFontStruct::Code), 4},
    {"TerminalFontStruct.Rows", offsetof(TerminalFontStruct, Rows), 25, sizeof(TerminalFontStruct::Rows), 11},
    {"DataNameStruct", sizeof(DataNameStruct), 24, 0, 0},
    {"DataNameStruct.ID", offsetof(DataNameStruct, ID), 0, sizeof(DataNameStruct::ID), 2},
    {"DataNameStruct.Description", offsetof(DataNameStruct, Description), 2, sizeof(DataNameStruct::Description), 19},
    {"DataNameStruct.Parameter", offsetof(DataNameStruct, Parameter), 21, sizeof(DataNameStruct::Parameter), 1},
    {"DataNameStruct.Data", offsetof(DataNameStruct, Data), 22, sizeof(DataNameStruct::Data), 2},
    {"MemberRangeStruct", sizeof(MemberRangeStruct), 292, 0, 0},
    {"MemberRangeStruct.ID", offsetof(MemberRangeStruct, ID), 0, sizeof(MemberRangeStruct::ID), 2},
    {"MemberRangeStruct.Changed", offsetof(MemberRangeStruct, Changed), 2, sizeof(MemberRangeStruct::Changed), 2},
    {"MemberRangeStruct.Description", offsetof(MemberRangeStruct, Description), 4, sizeof(MemberRangeStruct::Description), 17},
    {"MemberRangeStruct.RangeStart", offsetof(MemberRangeStruct, RangeStart), 21, sizeof(MemberRangeStruct::RangeStart), 4},
    {"MemberRangeStruct.RangeEnd", offsetof(MemberRangeStruct, RangeEnd), 25, sizeof(MemberRangeStruct::RangeEnd), 4},
    {"MemberRangeStruct.Mode", offsetof(MemberRangeStruct, Mode), 29, sizeof(MemberRangeStruct::Mode), 2},
    {"MemberRangeStruct.Program", offsetof(MemberRangeStruct, Program), 31, sizeof(MemberRangeStruct::Program), 261},
    {"ECMStruct", sizeof(ECMStruct), 344, 0, 0},
    {"ECMStruct.ID", offsetof(ECMStruct, ID), 0, sizeof(ECMStruct::ID), 4},
    {"ECMStruct.Flags", offsetof(ECMStruct, Flags), 4, sizeof(ECMStruct::Flags), 1},
    {"ECMStruct.Name", offsetof(ECMStruct, Name), 5, sizeof(ECMStruct::Name), 17},
    {"ECMStruct.Allow", offsetof(ECMStruct, Allow), 22, sizeof(ECMStruct::Allow), 2},
    {"ECMStruct.Address", offsetof(ECMStruct, Address), 24, sizeof(ECMStruct::Address), 4},
    {"ECMStruct.Subnet", offsetof(ECMStruct, Subnet), 28, sizeof(ECMStruct::Subnet), 4},
    {"ECMStruct.Gateway", offsetof(ECMStruct, Gateway), 32, sizeof(ECMStruct::Gateway), 4},
    {"ECMStruct.Host", offsetof(ECMStruct, Host), 36, sizeof(ECMStruct::Host), 4},
    {"ECMStruct.Version", offsetof(ECMStruct, Version), 40, sizeof(ECMStruct::Version), 4},
    {"ECMStruct.Broadcast", offsetof(ECMStruct, Broadcast), 44, sizeof(ECMStruct::Broadcast), 2},
    {"ECMStruct.DHCP", offsetof(ECMStruct, DHCP), 46, sizeof(ECMStruct::DHCP), 2},
    {"ECMStruct.Current", offsetof(ECMStruct, Current), 48, sizeof(ECMStruct::Current), 4},
    {"ECMStruct.RamFile", offsetof(ECMStruct, RamFile), 52, sizeof(ECMStruct::RamFile), 256},
    {"ECMStruct.Reserved308", offsetof(ECMStruct, Reserved308), 308, sizeof(ECMStruct::Reserved308), 4},
    {"ECMStruct.Password", offsetof(ECMStruct, Password), 312, sizeof(ECMStruct::Password), 17},
    {"ECMStruct.SecondaryHost", offsetof(ECMStruct, SecondaryHost), 329, sizeof(ECMStruct::SecondaryHost), 4},
    {"ECMStruct.TimeOffset", offsetof(ECMStruct, TimeOffset), 336, sizeof(ECMStruct::TimeOffset), 4},
    {"ECMStruct.Port", offsetof(ECMStruct, Port), 340, sizeof(ECMStruct::Port), 4},
    {"ModemDialStruct", sizeof(ModemDialStruct), 84, 0, 0},
    {"ModemDialStruct.ID", offsetof(ModemDialStruct, ID), 0, sizeof(ModemDialStruct::ID), 2},
    {"ModemDialStruct.Changed", offsetof(ModemDialStruct, Changed), 2, sizeof(ModemDialStruct::Changed), 2},
    {"ModemDialStruct.Day", offsetof(ModemDialStruct, Day), 4, sizeof(ModemDialStruct::Day), 4},
    {"ModemDialStruct.Time", offsetof(ModemDialStruct, Time), 8, sizeof(ModemDialStruct::Time), 4},
    {"ModemDialStruct.Phone", offsetof(ModemDialStruct, Phone), 12, sizeof(ModemDialStruct::Phone), 21},
    {"ModemDialStruct.Dialling", offsetof(ModemDialStruct, Dialling), 33, sizeof(ModemDialStruct::Dialling), 1},
    {"ModemDialStruct.Word36", offsetof(ModemDialStruct, Word36), 36, sizeof(ModemDialStruct::Word36), 4},
    {"ModemDialStruct.Word40", offsetof(ModemDialStruct, Word40), 40, sizeof(ModemDialStruct::Word40), 4},
    {"ModemDialStruct.Errors", offsetof(ModemDialStruct, Errors), 44, sizeof(ModemDialStruct::Errors), 4},
    {"ModemDialStruct.Name", offsetof(ModemDialStruct, Name), 48, sizeof(ModemDialStruct::Name), 21},
    {"ModemDialStruct.Timeout", offsetof(ModemDialStruct, Timeout), 72, sizeof(ModemDialStruct::Timeout), 4},
    {"ModemDialStruct.Offset", offsetof(ModemDialStruct, Offset), 76, sizeof(ModemDialStruct::Offset), 4},
    {"ModemDialStruct.Retries", offsetof(ModemDialStruct, Retries), 80, sizeof(ModemDialStruct::Retries), 4},
    {"FTPStruct", sizeof(FTPStruct), 428, 0, 0},
    {"FTPStruct.ID", offsetof(FTPStruct, ID), 0, sizeof(FTPStruct::ID), 2},
    {"FTPStruct.Changed", offsetof(FTPStruct, Changed), 2, sizeof(FTPStruct::Changed), 2},
    {"FTPStruct.StartDay", offsetof(FTPStruct, StartDay), 4, sizeof(FTPStruct::StartDay), 4},
    {"FTPStruct.StartTime", offsetof(FTPStruct, StartTime), 8, sizeof(FTPStruct::StartTime), 4},
    {"FTPStruct.EndDay", offsetof(FTPStruct, EndDay), 12, sizeof(FTPStruct::EndDay), 4},
    {"FTPStruct.EndTime", offsetof(FTPStruct, EndTime), 16, sizeof(FTPStruct::EndTime), 4},
    {"FTPStruct.Address", offsetof(FTPStruct, Address), 20, sizeof(FTPStruct::Address), 261},
    {"FTPStruct.User", offsetof(FTPStruct, User), 281, sizeof(FTPStruct::User), 51},
    {"FTPStruct.Password", offsetof(FTPStruct, Password), 332, sizeof(FTPStruct::Password), 51},
    {"FTPStruct.Errors", offsetof(FTPStruct, Errors), 392, sizeof(FTPStruct::Errors), 4},
    {"FTPStruct.Name", offsetof(FTPStruct, Name), 396, sizeof(FTPStruct::Name), 24},
    {"FTPStruct.PollingRate", offsetof(FTPStruct, PollingRate), 420, sizeof(FTPStruct::PollingRate), 4},
    {"FTPStruct.Reserved424", offsetof(FTPStruct, Reserved424), 424, sizeof(FTPStruct::Reserved424), 4},
    {"PriceLevelChangeStruct", sizeof(PriceLevelChangeStruct), 33, 0, 0},
    {"PriceLevelChangeStruct.ID", offsetof(PriceLevelChangeStruct, ID), 0, sizeof(PriceLevelChangeStruct::ID), 2},
    {"PriceLevelChangeStruct.Changed", offsetof(PriceLevelChangeStruct, Changed), 2, sizeof(PriceLevelChangeStruct::Changed), 1},
    {"PriceLevelChangeStruct.Active", offsetof(PriceLevelChangeStruct, Active), 4, sizeof(PriceLevelChangeStruct::Active), 1},
    {"PriceLevelChangeStruct.StartDay", offsetof(PriceLevelChangeStruct, StartDay), 5, sizeof(PriceLevelChangeStruct::StartDay), 4},
    {"PriceLevelChangeStruct.EndDay", offsetof(PriceLevelChangeStruct, EndDay), 9, sizeof(PriceLevelChangeStruct::EndDay), 4},
    {"PriceLevelChangeStruct.StartTime", offsetof(PriceLevelChangeStruct, StartTime), 13, sizeof(PriceLevelChangeStruct::StartTime), 4},
    {"PriceLevelChangeStruct.EndTime", offsetof(PriceLevelChangeStruct, EndTime), 17, sizeof(PriceLevelChangeStruct::EndTime), 4},
    {"PriceLevelChangeStruct.AreaID", offsetof(PriceLevelChangeStruct, AreaID), 21, sizeof(PriceLevelChangeStruct::AreaID), 2},
    {"PriceLevelChangeStruct.Permanent", offsetof(PriceLevelChangeStruct, Permanent), 23, sizeof(PriceLevelChangeStruct::Permanent), 1},
    {"PriceLevelChangeStruct.Byte24", offsetof(PriceLevelChangeStruct, Byte24), 24, sizeof(PriceLevelChangeStruct::Byte24), 1},
    {"PriceLevelChangeStruct.PriceLevel", offsetof(PriceLevelChangeStruct, PriceLevel), 25, sizeof(PriceLevelChangeStruct::PriceLevel), 4},
    {"PriceLevelChangeStruct.Word29", offsetof(PriceLevelChangeStruct, Word29), 29, sizeof(PriceLevelChangeStruct::Word29), 4},
    {"KeypadChangeStruct", sizeof(KeypadChangeStruct), 41, 0, 0},
    {"KeypadChangeStruct.ID", offsetof(KeypadChangeStruct, ID), 0, sizeof(KeypadChangeStruct::ID), 2},
    {"KeypadChangeStruct.Changed", offsetof(KeypadChangeStruct, Changed), 2, sizeof(KeypadChangeStruct::Changed), 1},
    {"KeypadChangeStruct.Active", offsetof(KeypadChangeStruct, Active), 4, sizeof(KeypadChangeStruct::Active), 1},
    {"KeypadChangeStruct.StartDay", offsetof(KeypadChangeStruct, StartDay), 5, sizeof(KeypadChangeStruct::StartDay), 4},
    {"KeypadChangeStruct.EndDay", offsetof(KeypadChangeStruct, EndDay), 9, sizeof(KeypadChangeStruct::EndDay), 4},
    {"KeypadChangeStruct.StartTime", offsetof(KeypadChangeStruct, StartTime), 13, sizeof(KeypadChangeStruct::StartTime), 4},
    {"KeypadChangeStruct.EndTime", offsetof(KeypadChangeStruct, EndTime), 17, sizeof(KeypadChangeStruct::EndTime), 4},
    {"KeypadChangeStruct.AreaID", offsetof(KeypadChangeStruct, AreaID), 21, sizeof(KeypadChangeStruct::AreaID), 2},
    {"KeypadChangeStruct.Permanent", offsetof(KeypadChangeStruct, Permanent), 23, sizeof(KeypadChangeStruct::Permanent), 1},
    {"KeypadChangeStruct.Byte24", offsetof(KeypadChangeStruct, Byte24), 24, sizeof(KeypadChangeStruct::Byte24), 1},
    {"KeypadChangeStruct.Keypad", offsetof(KeypadChangeStruct, Keypad), 25, sizeof(KeypadChangeStruct::Keypad), 4},
    {"KeypadChangeStruct.Word29", offsetof(KeypadChangeStruct, Word29), 29, sizeof(KeypadChangeStruct::Word29), 4},
    {"KeypadChangeStruct.StartDate", offsetof(KeypadChangeStruct, StartDate), 33, sizeof(KeypadChangeStruct::StartDate), 4},
    {"KeypadChangeStruct.EndDate", offsetof(KeypadChangeStruct, EndDate), 37, sizeof(KeypadChangeStruct::EndDate), 4},
    {"TradingTimesStruct", sizeof(TradingTimesStruct), 20, 0, 0},
    {"TradingTimesStruct.DayStartSecond", offsetof(TradingTimesStruct, DayStartSecond), 0, sizeof(TradingTimesStruct::DayStartSecond), 2},
    {"TradingTimesStruct.DayStartMinute", offsetof(TradingTimesStruct, DayStartMinute), 2, sizeof(TradingTimesStruct::DayStartMinute), 2},
    {"TradingTimesStruct.DayStartHour", offsetof(TradingTimesStruct, DayStartHour), 4, sizeof(TradingTimesStruct::DayStartHour), 2},
    {"TradingTimesStruct.WeekStartDay", offsetof(TradingTimesStruct, WeekStartDay), 8, sizeof(TradingTimesStruct::WeekStartDay), 4},
    {"TradingTimesStruct.YearStartDay", offsetof(TradingTimesStruct, YearStartDay), 12, sizeof(TradingTimesStruct::YearStartDay), 2},
    {"TradingTimesStruct.YearStartMonth", offsetof(TradingTimesStruct, YearStartMonth), 14, sizeof(TradingTimesStruct::YearStartMonth), 2},
    {"TradingTimesStruct.Word16", offsetof(TradingTimesStruct, Word16), 16, sizeof(TradingTimesStruct::Word16), 2},
    {"LevyStruct", sizeof(LevyStruct), 50, 0, 0},
    {"LevyStruct.Name", offsetof(LevyStruct, Name), 0, sizeof(LevyStruct::Name), 17},
    {"LevyStruct.Categories", offsetof(LevyStruct, Categories), 17, sizeof(LevyStruct::Categories), 32},
    {"LevyStruct.Enabled", offsetof(LevyStruct, Enabled), 49, sizeof(LevyStruct::Enabled), 1},
    {"ButtonStruct", sizeof(ButtonStruct), 44, 0, 0},
    {"ButtonStruct.Number", offsetof(ButtonStruct, Number), 0, sizeof(ButtonStruct::Number), 4},
    {"ButtonStruct.Name", offsetof(ButtonStruct, Name), 4, sizeof(ButtonStruct::Name), 17},
    {"ButtonStruct.Kind", offsetof(ButtonStruct, Kind), 22, sizeof(ButtonStruct::Kind), 2},
    {"ButtonStruct.Amount", offsetof(ButtonStruct, Amount), 24, sizeof(ButtonStruct::Amount), 4},
    {"ButtonStruct.Value", offsetof(ButtonStruct, Value), 28, sizeof(ButtonStruct::Value), 4},
    {"ButtonStruct.Count", offsetof(ButtonStruct, Count), 32, sizeof(ButtonStruct::Count), 2},
    {"KeypadStruct", sizeof(KeypadStruct), 159412, 0, 0},
    {"KeypadStruct.Keys", offsetof(KeypadStruct, Keys), 34, sizeof(KeypadStruct::Keys), 300 * 146},
    {"KeypadStruct.Menu", offsetof(KeypadStruct, Menu), 34, sizeof(KeypadStruct::Menu), 159376},
    {"KeypadStruct.MasterID", offsetof(KeypadStruct, MasterID), 159410, sizeof(KeypadStruct::MasterID), 2},
};

TEST(RecordLayout, SizesOffsetsAndWidths)
{
    for (const LayoutRow& row : kLayout) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.offset, row.expectedOffset);
        EXPECT_EQ(row.width, row.expectedWidth);
    }
}

template <typename T>
std::unique_ptr<T> Zeroed()
{
    auto record = std::make_unique<T>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(T));
    return record;
}

template <typename V>
V At(const void* record, std::size_t offset)
{
    V value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return qFromLittleEndian(value);
}

TEST(RecordLayout, TerminalRecordGolden)
{
    auto till = Zeroed<TillStruct>();
    till->Number = 0x1234;
    std::strcpy(till->Name, "Bar one");
    till->Snoop = 0x5A;
    for (int k = 0; k < 25; ++k)
        till->Flags[k] = 0x01000000 + k;
    till->DoorDelay = 500;
    till->ButtonCounter = 0x2601;
    till->RamVersion = 0x0517;
    till->PendingPLUs[0] = -1;
    till->PendingPLUs[99] = 0x11223344;
    till->GraphicList[49][2] = 0xC3;
    till->KitchenMode = 3;
    till->PendingMembers[1] = 77;
    till->PendingClerks[99] = 0x0BADF00D;
    till->ScheduledPriceLevel = -1;
    till->Type = 12;
    till->LocationID = 0x00ABCDEF;
    till->KeypadID = 31;
    till->MagStripe = 1;
    for (int k = 0; k < 10; ++k) {
        till->Ports[k].Slot = quint16(k + 1);
        till->Ports[k].PortNumber = 100 + k;
        till->Ports[k].Kind = 0x01010000 + k;
        till->Ports[k].PrinterName[255] = char(k + 1);
    }
    till->PaymentRequestSeq = 0x55667788;
    till->Version = 234;
    till->Revision = 0x0241;
    till->RamVersionHigh = 32;
    till->CodeDownloadRequest = 9;
    till->LastWord = 0xBEEF;
    const char* b = reinterpret_cast<const char*>(till.get());

    EXPECT_EQ(At<quint16>(b, 0), 0x1234);
    EXPECT_STREQ(b + 2, "Bar one");
    EXPECT_EQ(quint8(b[19]), 0x5A);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(At<qint32>(b, 20 + 4 * k), 0x01000000 + k) << k;
    EXPECT_EQ(At<qint32>(b, 176), 500);
    EXPECT_EQ(At<quint16>(b, 260), 0x2601);
    EXPECT_EQ(At<quint16>(b, 517), 0x0517);
    EXPECT_EQ(At<qint32>(b, 519), -1);
    EXPECT_EQ(At<qint32>(b, 519 + 4 * 99), 0x11223344);
    EXPECT_EQ(quint8(b[950 + 3 * 49 + 2]), 0xC3);
    EXPECT_EQ(At<quint16>(b, 1100), 3);
    EXPECT_EQ(At<qint32>(b, 1323), 77);
    EXPECT_EQ(At<qint32>(b, 1719 + 4 * 99), 0x0BADF00D);
    EXPECT_EQ(At<qint32>(b, 2119), -1);
    EXPECT_EQ(quint8(b[2123]), 12);
    EXPECT_EQ(At<qint32>(b, 2124), 0x00ABCDEF);
    EXPECT_EQ(At<qint32>(b, 2128), 31);
    for (int k = 0; k < 10; ++k) {
        const int entry = 2141 + 345 * k;
        EXPECT_EQ(At<quint16>(b, entry), k + 1) << k;
        EXPECT_EQ(At<qint32>(b, entry + 2), 100 + k) << k;
        EXPECT_EQ(At<qint32>(b, entry + 6), 0x01010000 + k) << k;
        EXPECT_EQ(b[entry + 89 + 255], char(k + 1)) << k;
    }
    EXPECT_EQ(At<qint32>(b, 5591), 0x55667788);
    EXPECT_EQ(At<quint16>(b, 5595), 234);
    EXPECT_EQ(At<quint16>(b, 5662), 0x0241);
    EXPECT_EQ(At<quint16>(b, 5664), 32);
    EXPECT_EQ(At<qint32>(b, 5718), 9);
    EXPECT_EQ(At<quint16>(b, 5764), 0xBEEF);
}

TEST(RecordLayout, SettingsRecordGolden)
{
    auto s = Zeroed<SystemSettingsStruct>();
    s->UpdateSwitch = 0x00FF;
    s->OtherUpdateMinute = -1;
    s->YearFirstFileDates = 1;
    s->AutoSort = 3;
    s->SalesIntake = 1;
    for (int n = 0; n < 12; ++n) {
        s->Ports[n].PortType = qint8(n % 3);
        s->Ports[n].MessageLength = 256 + n;
        s->Ports[n].MessagePollRate = 100 + n;
    }
    std::strcpy(s->LanguageName, "Deutsch");
    s->SiteSwitches = 1 << 10;
    s->ClerkLogon = 1;
    s->DataMode = 1;
    s->SiteType = 4;
    s->BanquetValue = 0x1938;
    s->LoyaltyPointValue = 2084;
    s->ApprovalDelay = 30;
    s->CardNumberPLU = 19500;
    s->CardAuthPLU = 19502;
    s->CardExpiryPLU = 19501;
    std::strcpy(s->KeyGroupNames[6], "Seventh");
    s->TipPLU = 19503;
    s->MemberTimingCharge = 1.5;
    s->MaxTender = 0x00010002;
    s->PLUNotesEnable = 1;
    s->OutsideStockSwitch = 1;
    const char* b = reinterpret_cast<const char*>(s.get());

    EXPECT_EQ(At<quint16>(b, 252), 0x00FF);
    EXPECT_EQ(At<qint16>(b, 262), -1);
    EXPECT_EQ(quint8(b[500]), 1);
    EXPECT_EQ(quint8(b[628]), 3);
    EXPECT_EQ(quint8(b[630]), 1);
    for (int n = 1; n <= 12; ++n) {
        const int block = 692 + 88 * (n - 1);
        EXPECT_EQ(qint8(b[block + 1]), (n - 1) % 3) << n;
        if (n <= 11) {
            EXPECT_EQ(qint8(b[605 + 88 * n]), (n - 1) % 3) << "605 + 88n reading, n = " << n;
        }
        EXPECT_EQ(At<qint32>(b, block + 4), 256 + n - 1) << n;
        EXPECT_EQ(At<qint32>(b, block + 84), 100 + n - 1) << n;
    }
    EXPECT_STREQ(b + 1758, "Deutsch");
    EXPECT_EQ(At<qint32>(b, 1864), 1 << 10);
    EXPECT_EQ(quint8(b[1872]), 1);
    EXPECT_EQ(quint8(b[1874]), 1);
    EXPECT_EQ(quint8(b[1864 + 10]), 1) << "the eleventh byte of the block at 1864";
    EXPECT_EQ(quint8(b[1881]), 4);
    EXPECT_EQ(At<quint16>(b, 1938), 0x1938);
    EXPECT_EQ(At<quint16>(b, 2084), 2084);
    EXPECT_EQ(At<qint32>(b, 2300), 30);
    EXPECT_EQ(At<quint32>(b, 2564), 19500u);
    EXPECT_EQ(At<quint32>(b, 2568), 19502u);
    EXPECT_EQ(At<quint32>(b, 2572), 19501u);
    EXPECT_STREQ(b + 3580 + 33 * 6, "Seventh");
    EXPECT_EQ(At<qint32>(b, 4112), 19503);
    EXPECT_EQ(At<double>(b, 4120), 1.5);
    EXPECT_EQ(At<quint16>(b, 4140), 2) << "16-bit readers see the low word";
    EXPECT_EQ(At<quint32>(b, 4140), 0x00010002u);
    EXPECT_EQ(quint8(b[4412]), 1);
    EXPECT_EQ(quint8(b[4674]), 1);
}

TEST(RecordLayout, KeypadRecordGolden)
{
    auto keypad = Zeroed<KeypadStruct>();
    keypad->ID = 500 - 1;
    keypad->Kind = 7;
    keypad->NextKey = 255;
    keypad->TouchOptions = 0x0302;
    for (int n = 0; n < 300; ++n) {
        keypad->Keys[n].Type = qint16(n);
        keypad->Keys[n].Group = quint8(n);
    }
    keypad->MasterID = 0x4321;
    const char* b = reinterpret_cast<const char*>(keypad.get());
    EXPECT_EQ(quint8(b[23]), 7);
    EXPECT_EQ(At<quint16>(b, 25), 255);
    EXPECT_EQ(At<qint32>(b, 30), 0x0302);
    for (int n = 0; n < 300; ++n) {
        EXPECT_EQ(At<qint16>(b, 34 + 146 * n + 1), n) << n;
        EXPECT_EQ(quint8(b[34 + 146 * n + 145]), quint8(n)) << n;
    }
    EXPECT_EQ(At<quint16>(b, 159410), 0x4321);

    auto menu = Zeroed<KeypadStruct>();
    menu->Kind = 9;
    menu->Menu.Menus[254].Sorted = 0x1234;
    menu->Menu.MenuByte = 0x77;
    menu->Menu.MenuFlags[254] = 0x88;
    menu->Menu.Items[0].ItemNumber = 1;
    menu->Menu.Items[999].Key.Colour = 0x99;
    const char* m = reinterpret_cast<const char*>(menu.get());
    EXPECT_EQ(At<qint32>(m, 34 + 24 * 254 + 20), 0x1234);
    EXPECT_EQ(quint8(m[6154]), 0x77);
    EXPECT_EQ(quint8(m[6155 + 254]), 0x88);
    EXPECT_EQ(At<quint16>(m, 6410), 1);
    EXPECT_EQ(quint8(m[6410 + 153 * 999 + 7 + 144]), 0x99);
}

TEST(RecordLayout, ProductAreaAndCustomerGolden)
{
    auto product = Zeroed<ProdStruct>();
    product->ID = 19999;
    for (int n = 1; n <= 50; ++n)
        product->Prices[n - 1] = n * 1000;
    product->Cost = -5;
    product->Holder = 0x568;
    const char* p = reinterpret_cast<const char*>(product.get());
    EXPECT_EQ(At<quint16>(p, 0), 19999);
    for (int n = 1; n <= 50; ++n)
        EXPECT_EQ(At<qint32>(p, 60 + 4 * n), n * 1000) << "level " << n;
    EXPECT_EQ(At<qint32>(p, 264), -5);
    EXPECT_EQ(At<qint32>(p, 568), 0x568);

    auto area = Zeroed<AreaStruct>();
    area->IdleDelay = 10;
    area->CashWarning = 200000000;
    area->MemberPriceLevels[254] = -1;
    area->SeatID = 2724;
    area->DrinkMode = 3;
    area->PriceLevels[9] = 50;
    const char* a = reinterpret_cast<const char*>(area.get());
    EXPECT_EQ(At<qint32>(a, 132), 10);
    EXPECT_EQ(At<qint32>(a, 1052), 200000000);
    EXPECT_EQ(At<qint32>(a, 1060 + 4 * 254), -1);
    EXPECT_EQ(At<qint32>(a, 2724), 2724);
    EXPECT_EQ(quint8(a[2731]), 3);
    EXPECT_EQ(quint8(a[2793]), 50);

    auto customer = Zeroed<CustomerStruct>();
    customer->MemberID = 0xA1B2C3D4;
    customer->Limit = -50000;
    customer->Balance = 1234;
    customer->Points = 12.5;
    const char* c = reinterpret_cast<const char*>(customer.get());
    EXPECT_EQ(At<quint32>(c, 172), 0xA1B2C3D4u);
    EXPECT_EQ(At<qint32>(c, 196), -50000);
    EXPECT_EQ(At<qint32>(c, 200), 1234);
    EXPECT_EQ(At<double>(c, 288), 12.5);
}

} // namespace
} // namespace bv
