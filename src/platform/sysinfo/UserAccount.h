#pragma once
// The account the program runs under.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sysapi {

class UserAccount {
public:
    virtual ~UserAccount() = default;
    // The account's name; nothing when it cannot be read.
    virtual std::optional<QString> userName() = 0;
    // Whether the account holds the system administrator's rights; false when that
    // cannot be told.
    virtual bool isAdministrator() = 0;
};

// The account acts as administrator: the superuser, or a member of a group whose
// members may act as the superuser ("sudo", "wheel").
bool isAdministratorAccount(quint32 effectiveUserId, const QStringList& groupNames);

template <>
UserAccount& realService<UserAccount>();
inline UserAccount& userAccount() { return service<UserAccount>(); }

} // namespace sysapi
