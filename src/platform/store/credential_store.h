// The protected credential store: where the online record's password lives, kept out of the
// preference store. The desktop keyring when one answers, else a file sealed with a local key.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace petek {

// One record password. Implementations log failures but never the password itself.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // "" when nothing is stored or the stored value cannot be read.
    virtual std::string read() = 0;
    virtual bool write(std::string_view password) = 0;
    virtual void clear() = 0;
    // For log lines: which kind of store this is.
    virtual const char* kind() const = 0;
};

// Keeps the password for the life of the object only.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::string read() override { return password_; }
    bool write(std::string_view password) override;
    void clear() override;
    const char* kind() const override { return "memory"; }

private:
    std::string password_;
};

// The freedesktop Secret Service (GNOME Keyring, KWallet) over the session bus, attribute
// "name" = "kullaniciSifre" under the schema "org.petek.Record".
class SecretServiceCredentialStore final : public CredentialStore {
public:
    // Whether a Secret Service answers a lookup within the time-out. Without a session bus this
    // returns at once, without trying to start one.
    static bool available(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

    explicit SecretServiceCredentialStore(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
        : timeout_(timeout) {}

    std::string read() override;
    bool write(std::string_view password) override;
    void clear() override;
    const char* kind() const override { return "Secret Service"; }

private:
    [[maybe_unused]] std::chrono::milliseconds timeout_; // unused in a build without a keyring
};

// The password sealed with a random key kept beside it (libsodium secretbox). It keeps the
// password out of plain sight (backups, a grep over the data folder) on devices without a
// keyring; it is no defence against someone who can read the whole folder.
class EncryptedFileCredentialStore final : public CredentialStore {
public:
    static constexpr const char* kKeyFile = "record.key";
    static constexpr const char* kSecretFile = "record.secret";

    explicit EncryptedFileCredentialStore(std::filesystem::path dataDir);

    std::string read() override;
    bool write(std::string_view password) override;
    void clear() override;
    const char* kind() const override { return "encrypted file"; }

    bool hasSecret() const;
    std::filesystem::path keyPath() const { return dir_ / kKeyFile; }
    std::filesystem::path secretPath() const { return dir_ / kSecretFile; }

private:
    std::filesystem::path dir_;
};

// A keyring that may refuse a write (a locked collection whose unlock prompt is dismissed or
// times out) backed by the encrypted file: a password the keyring does not take is sealed in
// the file instead, so the record's automatic update still has it at the next start.
class KeyringWithFileFallback final : public CredentialStore {
public:
    KeyringWithFileFallback(std::unique_ptr<CredentialStore> keyring,
                            std::filesystem::path dataDir);

    // The file holds a password only while the keyring has refused the newest one.
    std::string read() override;
    bool write(std::string_view password) override;
    void clear() override;
    const char* kind() const override { return keyring_->kind(); }

private:
    std::unique_ptr<CredentialStore> keyring_;
    EncryptedFileCredentialStore file_;
};

// The Secret Service where one answers (with the encrypted file in dataDir for the writes it
// refuses), else the encrypted file; logs which. A password left in the file by a run without
// a keyring moves into the keyring.
std::unique_ptr<CredentialStore> openCredentialStore(const std::filesystem::path& dataDir);

} // namespace petek
