#include "intake/intake_services.h"

namespace bv {

TSaleIntakeServices& IntakeServices()
{
    static TSaleIntakeServices services;
    return services;
}

} // namespace bv
