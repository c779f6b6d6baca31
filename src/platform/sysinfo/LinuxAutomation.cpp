#include "platform/sysinfo/Automation.h"

namespace sysapi {

namespace {

// This system has no registry of automation objects: none can be created, and so
// nothing is ever started by asking for one.
class NoAutomation final : public Automation {
public:
    bool exists() override { return false; }
    std::unique_ptr<AutomationObject> create(const QString& programId) override
    {
        throw AutomationError("no automation object is registered as " + programId.toStdString());
    }
};

} // namespace

template <>
Automation& realService<Automation>()
{
    static NoAutomation automation;
    return automation;
}

} // namespace sysapi
