#include "framework/gateway_workstation.h"

#include "framework/bo_object_gui.h"
#include "framework/common_system.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace bv {

namespace {
QString ExecutableFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
} // namespace

QString (*TWorkstationDirector::ComputerNameSource)() = &TCommonSystem::WindowsComputerName;
QString (*TWorkstationDirector::IPAddressSource)() = &TCommonSystem::IPAddress;
QString (*TWorkstationDirector::ExecutableNameSource)() = &ExecutableFileName;

// ---- TWorkstation

TWorkstation::TWorkstation()
{
    SetParts(std::make_unique<TWorkstationDB>(this), std::make_unique<TBASEObjectGUI>(this));
    ReferenceFlag = true;
}

void TWorkstation::Clear()
{
    TBASEObject::Clear();
    ComputerName.clear();
    LanguageID.clear();
    ComputerIP.clear();
}

void TWorkstation::Assign(const TBASEObject* source)
{
    TBASEObject::Assign(source);
    if (auto* other = dynamic_cast<const TWorkstation*>(source); other && other != this) {
        ComputerName = other->ComputerName;
        LanguageID = other->LanguageID;
        ComputerIP = other->ComputerIP;
    }
}

bool TWorkstation::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* workstation = dynamic_cast<const TWorkstation*>(other);
    return workstation && workstation->ComputerName == ComputerName;
}

// ---- TWorkstationDB

void TWorkstationDB::SetFieldStrings(QStringList& fields) const
{
    fields << QStringLiteral("ComputerName") << QStringLiteral("LanguageID");
}

void TWorkstationDB::SetSelectFieldStrings(QStringList& fields) const
{
    SetFieldStrings(fields);
    fields << QStringLiteral("ComputerIP");
}

void TWorkstationDB::SetObjectStrings(QVariantList& values) const
{
    auto* workstation = static_cast<const TWorkstation*>(OwnerObject());
    values << workstation->ComputerName << workstation->LanguageID;
}

void TWorkstationDB::LoadObject(const TBASEQuery& query)
{
    TBASEObjectDB::LoadObject(query);
    if (auto* workstation = static_cast<TWorkstation*>(OwnerObject())) {
        workstation->ComputerName = query.FieldByName(QStringLiteral("ComputerName")).AsString();
        workstation->LanguageID = query.FieldByName(QStringLiteral("LanguageID")).AsString();
        workstation->ComputerIP = query.FieldByName(QStringLiteral("ComputerIP")).AsString();
    }
}

// ---- TmgrWorkstation

TmgrWorkstation::TmgrWorkstation()
{
    SetParts(std::make_unique<TWorkstationDB>(this), std::make_unique<TBASEObjectGUI>(this),
             std::make_unique<TfltWorkstation>());
    ReferenceFlag = true;
}

TWorkstation* TmgrWorkstation::ObjectByCode(const QString& name)
{
    Load();
    for (int i = 0; i < GetCount(); ++i)
        if (SameWorkstationName(GetItem(i)->ComputerName, name))
            return GetItem(i);
    return nullptr;
}

bool SameWorkstationName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool WorkstationNameExists(int id, const QString& name)
{
    TWorkstation probe;
    BoSql conditions;
    conditions.Add(QStringLiteral("(lower(trim(ComputerName)) = lower(trim(?)))"), name).Add(QStringLiteral("and (ID <> ?)"), id);
    return probe.DB()->DataInstancesWhereSQL(conditions) > 0;
}

int WorkstationIDByName(const QString& name)
{
    TmgrWorkstation list;
    TWorkstation* found = list.ObjectByCode(name);
    return found ? found->ID : 0;
}

// ---- TWorkstationDirector

TWorkstationDirector::TWorkstationDirector() : workstation_(std::make_unique<TWorkstation>()) {}
TWorkstationDirector::~TWorkstationDirector() = default;

void TWorkstationDirector::Discover()
{
    workstation_->SetNew();
    GenerateNameWinAPI();
}

void TWorkstationDirector::GenerateNameWinAPI()
{
    workstation_->ComputerName = ComputerNameSource();
    workstation_->ComputerIP = IPAddressSource();
    servicePrefix_.clear();
    if (ExecutableNameSource().contains(QLatin1String("VemraComms"))) {
        servicePrefix_ = QStringLiteral("SERVICE_");
        workstation_->ComputerName = servicePrefix_ + workstation_->ComputerName;
    }
}

void TWorkstationDirector::Save()
{
    // The row is found as every look-up finds it, so a name stored in other letters is adopted
    // rather than doubled.
    TmgrWorkstation list;
    if (TWorkstation* stored = list.ObjectByCode(workstation_->ComputerName)) {
        workstation_->Assign(stored);
        return;
    }
    workstation_->LanguageID.clear();
    workstation_->SetNew();
    workstation_->Save();
}

} // namespace bv
