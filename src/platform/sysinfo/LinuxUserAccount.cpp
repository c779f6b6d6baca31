#include "platform/sysinfo/UserAccount.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace sysapi {

bool isAdministratorAccount(quint32 effectiveUserId, const QStringList& groupNames)
{
    return effectiveUserId == 0 || groupNames.contains(QLatin1String("sudo")) || groupNames.contains(QLatin1String("wheel"));
}

namespace {

std::vector<char> lookupBuffer(int which)
{
    const long hint = sysconf(which);
    return std::vector<char>(hint > 0 ? size_t(hint) : 16384);
}

// The names of the groups this process acts with: its effective group and its
// supplementary groups, as the system's name service resolves them.
QStringList processGroupNames()
{
    std::vector<gid_t> ids(size_t(qMax(0, getgroups(0, nullptr))));
    const int count = ids.empty() ? 0 : getgroups(int(ids.size()), ids.data());
    ids.resize(size_t(qMax(0, count)));
    ids.push_back(getegid());
    QStringList names;
    std::vector<char> buffer = lookupBuffer(_SC_GETGR_R_SIZE_MAX);
    for (const gid_t id : ids) {
        group entry{};
        group* found = nullptr;
        int rc;
        while ((rc = getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        if (rc == 0 && found && found->gr_name)
            names << QString::fromLocal8Bit(found->gr_name);
    }
    return names;
}

// The program acts with its effective user's rights and its own groups, so those are
// the ones asked about.
class PosixUserAccount final : public UserAccount {
public:
    std::optional<QString> userName() override
    {
        std::vector<char> buffer = lookupBuffer(_SC_GETPW_R_SIZE_MAX);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name
            || found->pw_name[0] == '\0')
            return std::nullopt;
        return QString::fromLocal8Bit(found->pw_name);
    }

    bool isAdministrator() override { return isAdministratorAccount(geteuid(), processGroupNames()); }
};

} // namespace

template <>
UserAccount& realService<UserAccount>()
{
    static PosixUserAccount account;
    return account;
}

} // namespace sysapi
