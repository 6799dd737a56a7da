// The base folders come from the environment as the bytes they are, and a relative one counts
// as not set.
#include "base_directories.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <optional>

namespace tessary {
namespace {

// Sets (or, with nothing, unsets) a variable for one scope.
class Variable {
public:
    // The old value is read in the initialiser list, before the body overwrites it. Only the
    // pointer to the name is kept, so the name has to outlive the object, as a string literal
    // does.
    Variable(const char* name, std::optional<QByteArray> value)
        : name_(name),
          saved_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        Set(value);
    }
    ~Variable() { Set(saved_); }

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    // Nothing here means the variable was not set at all, so the destructor unsets it again rather
    // than leaving it set but empty.
    std::optional<QByteArray> saved_;
};

TEST(BaseDirectories, AnAbsoluteVariableIsTakenByteForByteElseTheHomeFolder) {
    // The byte 0xff never occurs in UTF-8, so a folder name converted to text and back would no
    // longer match.
    const Variable home("HOME", "/home/\xe3\x83\xa6\xff");
    struct Case {
        const char* variable;
        QByteArray (*folder)();
        QByteArray underHome;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", DataHome, "/.local/share"},
        {"XDG_STATE_HOME", StateHome, "/.local/state"},
        {"XDG_CACHE_HOME", CacheHome, "/.cache"},
    };
    for (const Case& c : cases) {
        {
            const Variable set(c.variable, "/data/d\xff");
            EXPECT_EQ(c.folder(), "/data/d\xff") << c.variable;
        }
        // Relative, empty and unset must all give the same answer: with XDG_CACHE_HOME as
        // "relative/d", the result is HOME's bytes followed by "/.cache".
        for (const std::optional<QByteArray>& ignored :
             {std::optional<QByteArray>("relative/d"), std::optional<QByteArray>(""),
              std::optional<QByteArray>()}) {
            const Variable set(c.variable, ignored);
            EXPECT_EQ(c.folder(), "/home/\xe3\x83\xa6\xff" + c.underHome) << c.variable;
        }
    }
}

TEST(BaseDirectories, TheRuntimeFolderHasNoStandIn) {
    {
        const Variable set("XDG_RUNTIME_DIR", "/run/user/1000/\xfe");
        EXPECT_EQ(RuntimeDirectory(), "/run/user/1000/\xfe");
    }
    for (const std::optional<QByteArray>& ignored :
         {std::optional<QByteArray>("run/user/1000"), std::optional<QByteArray>()}) {
        const Variable set("XDG_RUNTIME_DIR", ignored);
        // An empty result is how the caller learns there is no such folder; HOME is not used
        // instead.
        EXPECT_EQ(RuntimeDirectory(), QByteArray());
    }
}

}  // namespace
}  // namespace tessary
