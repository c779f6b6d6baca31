#pragma once
// Automation objects: components registered under a programmatic identifier, whose
// properties and methods are reached by name at run time.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace sysapi {

// A failed call into an automation object, an identifier that names no registered
// object among them.
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AutomationObject;

// What a method gives back: a plain value, or an object the caller now owns.
struct AutomationResult {
    QVariant value;
    std::unique_ptr<AutomationObject> object;
};

// Destroying the object releases it.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    // The property's value; AutomationError when it cannot be read.
    virtual QVariant property(const QString& name) = 0;
    // Calls the method; AutomationError when the call fails.
    virtual AutomationResult call(const QString& name, const QVariantList& arguments = {}) = 0;
};

class Automation {
public:
    virtual ~Automation() = default;
    // Whether this system has automation objects at all; where it has none, a line about
    // one is not a failed test but a question that does not apply.
    virtual bool exists() { return true; }
    // Creates (and for an application, starts) the object registered under the
    // identifier; AutomationError when it cannot be created.
    virtual std::unique_ptr<AutomationObject> create(const QString& programId) = 0;
};

template <>
Automation& realService<Automation>();
inline Automation& automation() { return service<Automation>(); }

} // namespace sysapi
