// The registry calls on the in-memory registry, with Windows' return
// codes, each transcribed with its result.
#include <cstdio>

#include "scripted_state.hpp"

namespace testsupport {
namespace {

using State = ScriptedPlatform::State;

// Upper-case digits without prefix or padding, so 0x20019 is written as 20019. A 32-bit value
// takes at most eight digits, which fits the buffer with its terminator.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

// An empty name stands for a key's default value. The label serves the transcript and the failure
// script's subjects; the model still receives the raw name.
std::string valueName(const std::string& name) { return name.empty() ? std::string("(default)") : name; }

// Each call resolves its handle to a path, builds its line, consults the failure script, works out
// the result and records the line with it. A scripted Failure leaves as an exception before the
// model is touched, while ordinary registry errors come back as return codes.
class ScriptedRegistry final : public platform::Registry {
public:
    explicit ScriptedRegistry(State& state) : state_(state) {}

    long openKey(platform::RegistryHandle hive, const std::string& subKey, std::uint32_t access,
                 platform::RegistryHandle& key) override {
        // Cleared before the script can throw, so no failed open leaves the caller holding an old
        // handle.
        key = 0;
        const std::optional<std::string> base = state_.registry.nameOf(hive);
        // A handle the model doesn't know still needs a subject for the line and the script:
        // handle 7 with "Software" becomes "#7\Software".
        const std::string path = base ? RegistryModel::joined(*base, subKey) : "#" + std::to_string(hive) + "\\" + subKey;
        const std::string line = "registry: open " + path + " access=" + hex(access);
        long result = platform::kRegSuccess;
        state_.checkBefore(line, "openKey", {path});
        // The order decides which error wins: a bad handle comes before denial, and denial before
        // a missing key, so a denied registry doesn't reveal whether the key exists.
        if (!base) result = platform::kRegInvalidHandle;
        else if (state_.registryDenied) result = platform::kRegAccessDenied;
        else if (!state_.registry.keyExists(path)) result = platform::kRegFileNotFound;
        else key = state_.registry.openHandle(path);
        state_.record(line + " -> " + std::to_string(result));
        return result;
    }

    long createKey(platform::RegistryHandle hive, const std::string& subKey, const std::string& keyClass,
                   std::uint32_t options, std::uint32_t access, bool inheritHandle, platform::RegistryHandle& key,
                   std::uint32_t& disposition) override {
        key = 0;
        const std::optional<std::string> base = state_.registry.nameOf(hive);
        const std::string path = base ? RegistryModel::joined(*base, subKey) : "#" + std::to_string(hive) + "\\" + subKey;
        // Class, options, access and inheritance reach only the transcript; the model is given
        // just the path.
        const std::string line = "registry: create " + path + " class=" + keyClass + " options=" +
                                 std::to_string(options) + " access=" + hex(access) +
                                 " inherit=" + (inheritHandle ? "yes" : "no");
        state_.checkBefore(line, "createKey", {path});
        long result = platform::kRegSuccess;
        std::string outcome;
        if (!base) {
            result = platform::kRegInvalidHandle;
        } else if (state_.registryDenied) {
            result = platform::kRegAccessDenied;
        } else {
            // The model tells whether the key was new, which selects the disposition and the
            // suffix of the line. On an error return disposition keeps the caller's value, unlike
            // key, which is already zero.
            const bool created = state_.registry.createKey(path);
            disposition = created ? 1u : 2u;  // REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY
            outcome = created ? " (created)" : " (opened)";
            key = state_.registry.openHandle(path);
        }
        state_.record(line + " -> " + std::to_string(result) + outcome);
        return result;
    }

    long queryValue(platform::RegistryHandle key, const std::string& name, std::uint32_t& type,
                    std::vector<std::uint8_t>& data, std::uint32_t& size) override {
        const std::optional<std::string> keyPath = state_.registry.nameOf(key);
        const std::string subject = (keyPath ? *keyPath : "#" + std::to_string(key)) + "\\" + valueName(name);
        // The size of data on entry is the capacity. The vector is never resized here, so the
        // caller must size it beforehand.
        const std::string line = "registry: query " + subject + " capacity=" + std::to_string(data.size());
        state_.checkBefore(line, "queryValue", {subject});
        long result = platform::kRegSuccess;
        std::string outcome;
        // Null for an unknown handle as well as for a missing value, which is why the handle is
        // tested first below.
        const RegistryValue* value = keyPath ? state_.registry.value(*keyPath, name) : nullptr;
        if (!keyPath) {
            result = platform::kRegInvalidHandle;
        } else if (value == nullptr) {
            result = platform::kRegFileNotFound;
        } else if (value->bytes.size() > data.size()) {
            // Type and needed size are reported but data stays untouched: a 10-byte value asked
            // for with room for 4 gives kRegMoreData and size 10, so the caller can enlarge the
            // buffer and ask again.
            result = platform::kRegMoreData;
            type = value->type;
            size = static_cast<std::uint32_t>(value->bytes.size());
            outcome = " size=" + std::to_string(size);
        } else {
            type = value->type;
            // An exact fit also comes here. Bytes past the value keep their former content, so
            // size, not data.size(), tells how much is valid.
            std::copy(value->bytes.begin(), value->bytes.end(), data.begin());
            size = static_cast<std::uint32_t>(value->bytes.size());
            outcome = " type=" + std::to_string(type) + " size=" + std::to_string(size);
        }
        state_.record(line + " -> " + std::to_string(result) + outcome);
        return result;
    }

    long setValue(platform::RegistryHandle key, const std::string& name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data) override {
        const std::optional<std::string> keyPath = state_.registry.nameOf(key);
        const std::string subject = (keyPath ? *keyPath : "#" + std::to_string(key)) + "\\" + valueName(name);
        // The data is part of the line before the script is consulted, so a scripted failure also
        // shows what would have been written.
        const std::string line = "registry: set " + subject + " type=" + std::to_string(type) +
                                 " size=" + std::to_string(data.size()) + " data=\"" + registryDataText(data) + "\"";
        state_.checkBefore(line, "setValue", {subject});
        long result = platform::kRegSuccess;
        if (!keyPath) result = platform::kRegInvalidHandle;
        else state_.registry.setValue(*keyPath, name, RegistryValue{type, data});
        state_.record(line + " -> " + std::to_string(result));
        return result;
    }

    long closeKey(platform::RegistryHandle key) override {
        const std::optional<std::string> keyPath = state_.registry.nameOf(key);
        const std::string subject = keyPath ? *keyPath : "#" + std::to_string(key);
        const std::string line = "registry: close " + subject;
        state_.checkBefore(line, "closeKey", {subject});
        long result = platform::kRegSuccess;
        // Closing a hive reports success but leaves its handle in the model, so later calls can
        // still start from it.
        if (!keyPath) result = platform::kRegInvalidHandle;
        else if (!state_.registry.isHive(key)) state_.registry.closeHandle(key);
        state_.record(line + " -> " + std::to_string(result));
        return result;
    }

    long deleteValue(platform::RegistryHandle key, const std::string& name) override {
        const std::optional<std::string> keyPath = state_.registry.nameOf(key);
        const std::string subject = (keyPath ? *keyPath : "#" + std::to_string(key)) + "\\" + valueName(name);
        const std::string line = "registry: delete " + subject;
        state_.checkBefore(line, "deleteValue", {subject});
        long result = platform::kRegSuccess;
        // removeValue both removes the value and tells whether it was there; a missing one is
        // reported as kRegFileNotFound.
        if (!keyPath) result = platform::kRegInvalidHandle;
        else if (!state_.registry.removeValue(*keyPath, name)) result = platform::kRegFileNotFound;
        state_.record(line + " -> " + std::to_string(result));
        return result;
    }

private:
    // Borrowed, not owned: the state must outlive this service.
    State& state_;
};

}  // namespace

std::unique_ptr<platform::Registry> makeScriptedRegistry(ScriptedPlatform::State& state) {
    return std::make_unique<ScriptedRegistry>(state);
}

}  // namespace testsupport
