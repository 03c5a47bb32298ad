#pragma once
// Seat-assignment schemes (tblSeatAssignment): up to three levels of seat codes (section, row,
// seat), each with a label, a code length and code ranges (tblSeatAssignmentRange). A range
// covers the codes from its start to its end in alphanumeric steps, at most 100 of them; the
// ranges of one level must not share a code. Saving a changed scheme asks every location and
// till that uses it for its seat layout again (kind 8).

#include "objects/declared.h"

namespace bv {

enum TEnumSeatAssignmentRangeType { saSeat, saRow, saSection };

class TSeatAssignment;

class TSeatAssignmentRange : public TDeclaredObject<TSeatAssignmentRange> {
public:
    static const TDeclaration<TSeatAssignmentRange>& Declaration();
    QString DisplayString() const override { return {}; }
    QString GetRangeTypeAsChar() const;
    // Upper-cased: "S", "R", "C"; anything else is a seat range.
    void SetRangeTypeAsChar(const QString& text);
    // Empty when the end is reached from the start in at most 100 steps, else "(start end)".
    QString CheckRange() const;
    // The codes of the range in order; empty when the range fails its check.
    QStringList Codes() const;

    TSeatAssignment* SeatAssignment = nullptr;
    TEnumSeatAssignmentRangeType RangeType = saSeat;
    QString RangeStartQty;
    QString RangeEndQty;
};

class TfltSeatAssignmentRange : public TObjectFilter {
public:
    void Clear() override
    {
        SeatAssignmentID = 0;
        RangeType.clear();
    }
    int SeatAssignmentID = 0; // 0 = any
    QString RangeType;        // empty = any
};

class TmgrSeatAssignmentRange : public TDeclaredManager<TSeatAssignmentRange, TfltSeatAssignmentRange> {
public:
    void FilterSQL(BoSql& sql) const override;
    // The "(start end)" texts of every range that fails its check, joined with " ".
    QString CheckRanges() const;
    // Every pair of ranges (not removed) that share a code: "(A1 A9) and (A5 B2)", joined with ", ".
    QString CheckOverlaps() const;
};

class TSeatAssignment : public TDeclaredObject<TSeatAssignment> {
public:
    static const TDeclaration<TSeatAssignment>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // Ranges of levels switched off go with the save. A scheme whose ranges fail their checks is
    // refused with the checks' text and nothing is written. A change the editor marked posts
    // kind 8 to the locations and tills of the scheme.
    bool Save() override;
    // One line per failing level and check: "Seat range must be limited to 100 options " or
    // "Seat ranges must not overlap " + the details of every failing range or clash.
    QString CheckRanges() const;
    bool DoLocationUpdate();


    QString Description;
    bool SeatEnabled = true, RowEnabled = true, SectionEnabled = true;
    int SeatLength = 0, RowLength = 0, SectionLength = 0;
    QString SeatDescription, RowDescription, SectionDescription;

    std::unique_ptr<TmgrSeatAssignmentRange> SeatRanges, RowRanges, SectionRanges;
    bool LocationUpdatePending = false;

private:
    template <class F>
    void ForEachLevel(F f);
};

class TfltSeatAssignment : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSeatAssignment, TSeatAssignment>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrSeatAssignment : public TDeclaredManager<TSeatAssignment, TfltSeatAssignment> {
public:
    TSeatAssignment* ObjectByDescription(const QString& description);
};

bool SeatAssignmentNameExists(int id, const QString& description);

} // namespace bv
