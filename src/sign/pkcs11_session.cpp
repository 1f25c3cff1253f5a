// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/pkcs11_session.h"

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <QFileInfo>

#include "sign/pkcs11_uri.h"
#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

// PKCS#11 return values that a login may end with (CKR_...).
constexpr int kPinIncorrect = 0xA0;
constexpr int kPinInvalid = 0xA1;
constexpr int kPinLengthRange = 0xA2;
constexpr int kPinLocked = 0xA4;

// A null field becomes an empty array, so the URI checks and messages need no null test of their
// own.
QByteArray Text(const char* text) {
  return text != nullptr ? QByteArray(text) : QByteArray();
}

QString Label(const PKCS11_TOKEN* token) {
  return QString::fromUtf8(Text(token->label));
}

// The reason OpenSSL's queue gives, or `otherwise` when it gives none.
QString ReasonOr(const char* otherwise) {
  // Taking the reason also empties the queue, so this can be asked only once for each failure.
  const QString reason = TakeOpenSslError();
  return reason.isEmpty() ? QString::fromLatin1(otherwise) : reason;
}

bool TokenAllowed(PKCS11_CTX* context, PKCS11_SLOT* slot, const Pkcs11Uri& uri) {
  const PKCS11_TOKEN* token = slot->token;
  // Every attribute has to pass. The slot id is compared apart from the others because it is a
  // number, and only when the URI gives one.
  return uri.Allows("token", Text(token->label)) &&
         uri.Allows("manufacturer", Text(token->manufacturer)) &&
         uri.Allows("model", Text(token->model)) && uri.Allows("serial", Text(token->serialnr)) &&
         uri.Allows("slot-description", Text(slot->description)) &&
         uri.Allows("slot-manufacturer", Text(slot->manufacturer)) &&
         uri.Allows("library-manufacturer", Text(context->manufacturer)) &&
         uri.Allows("library-description", Text(context->description)) &&
         (!uri.SlotId() || *uri.SlotId() == PKCS11_get_slotid_from_slot(slot));
}

// Whether the object's label and id are those the URI asks, unless the URI names objects of
// the other `type` only.
template <typename Object>
bool ObjectAllowed(const Object& object, const Pkcs11Uri& uri, const char* type) {
  if (!uri.Allows("type", type)) return false;
  return uri.Allows("object", Text(object.label)) &&
         uri.Allows("id", QByteArray(reinterpret_cast<const char*>(object.id),
                                     static_cast<qsizetype>(object.id_len)));
}

template <typename Object>
QByteArray IdOf(const Object& object) {
  // The id is binary and may hold zero bytes, so its stated length is used instead of reading up
  // to a terminator.
  return QByteArray(reinterpret_cast<const char*>(object.id),
                    static_cast<qsizetype>(object.id_len));
}

// How an object is named in messages: its label, else its id in hexadecimal.
template <typename Object>
QString NameOf(const Object& object) {
  // An id of the two bytes 01 and A0, on an object without a label, is shown as "id 01a0".
  if (object.label != nullptr && object.label[0] != '\0') return QString::fromUtf8(object.label);
  return QStringLiteral("id ") + QString::fromLatin1(IdOf(object).toHex());
}

Certificate Owned(X509* certificate) {
  // libp11 keeps its own reference and frees it with the slots. The extra one taken here lets the
  // returned handle be freed on its own and outlive the session. `certificate` must not be null.
  X509_up_ref(certificate);
  return Certificate(certificate);
}

// Logs in as the user with `pin`, telling a wrong PIN and a locked one from other failures.
void LogIn(PKCS11_SLOT* slot, const SecretText& pin) {
  // A token that says its PIN is locked is not tried: each try may count.
  if (slot->token->userPinLocked) throw SignError(SignErrorCode::kPinLocked, {Label(slot->token)});
  // The error read after the login must come from this login, not from an earlier call.
  ClearOpenSslErrors();
  if (PKCS11_login(slot, 0, pin.CString()) == 0) return;
  // Only peeked at, so that the message is still queued for ReasonOr when none of the known codes
  // match.
  const unsigned long error = ERR_peek_last_error();
  // Reason numbers have a meaning only within their library. One from any other library becomes 0,
  // which equals none of the PIN codes, so it cannot be mistaken for a wrong PIN.
  const int reason = ERR_GET_LIB(error) == ERR_get_CKR_code() ? ERR_GET_REASON(error) : 0;
  const QString token = Label(slot->token);
  if (reason == kPinIncorrect || reason == kPinInvalid || reason == kPinLengthRange) {
    ClearOpenSslErrors();
    throw SignError(SignErrorCode::kWrongPin, {token});
  }
  if (reason == kPinLocked) {
    ClearOpenSslErrors();
    throw SignError(SignErrorCode::kPinLocked, {token});
  }
  throw SignError(SignErrorCode::kLoginFailed, {token, ReasonOr("no reason given")});
}

// Whether the token asks for a login that no one has made yet.
bool NeedsLogIn(PKCS11_SLOT* slot) {
  if (!slot->token->loginRequired) return false;
  int loggedIn = 0;
  // A query that fails counts as not logged in, so a login is then tried.
  return PKCS11_is_logged_in(slot, 0, &loggedIn) != 0 || !loggedIn;
}

// The arrays belong to libp11, which frees them with the slots, so there is no destructor here.
// The pointers that KeyFor, CertificateFor and NamedKeys return lead into these arrays and are
// valid no longer than they are.
struct TokenObjects {
  PKCS11_KEY* keys = nullptr;
  unsigned keyCount = 0;
  PKCS11_CERT* certificates = nullptr;
  unsigned certificateCount = 0;
};

TokenObjects ReadObjects(PKCS11_TOKEN* token, bool withKeys) {
  TokenObjects objects;
  ClearOpenSslErrors();
  // Without `withKeys` the key array stays empty. KeyFor then finds nothing, which a caller must
  // take as "not known" and not as "no key".
  if (PKCS11_enumerate_certs(token, &objects.certificates, &objects.certificateCount) != 0 ||
      (withKeys && PKCS11_enumerate_keys(token, &objects.keys, &objects.keyCount) != 0)) {
    throw SignError(SignErrorCode::kCannotReadToken, {Label(token), ReasonOr("no reason given")});
  }
  return objects;
}

// The key's EVP_PKEY, whose private operations run on the token.
PrivateKey KeyOf(PKCS11_KEY& key) {
  // Null when libp11 cannot provide the key; Pairs and FindSigner both test for that.
  return PrivateKey(PKCS11_get_private_key(&key));
}

// Whether `certificate` holds the public half of `key`.
bool Pairs(PKCS11_CERT& certificate, EVP_PKEY* key) {
  // A mismatch is an ordinary answer while searching, but OpenSSL queues an error for it. The
  // queue is cleared so that it does not turn up as the reason of a later failure.
  const bool pairs = key != nullptr && X509_check_private_key(certificate.x509, key) == 1;
  ClearOpenSslErrors();
  return pairs;
}

// The certificate beside `key`: of the same id when one is, else the first of its public key.
PKCS11_CERT* CertificateFor(PKCS11_KEY& key, EVP_PKEY* evpKey, const TokenObjects& objects) {
  for (unsigned i = 0; i < objects.certificateCount; ++i) {
    PKCS11_CERT& certificate = objects.certificates[i];
    // Empty ids are passed over, since two of them would compare equal and pair unrelated objects.
    if (key.id_len > 0 && IdOf(certificate) == IdOf(key)) {
      // The first certificate of the same id decides. If its public key is not that of `key`, the
      // answer is null and the search by public key below is not made.
      return Pairs(certificate, evpKey) ? &certificate : nullptr;
    }
  }
  for (unsigned i = 0; i < objects.certificateCount; ++i) {
    if (Pairs(objects.certificates[i], evpKey)) return &objects.certificates[i];
  }
  return nullptr;
}

// The private key beside `certificate`, as CertificateFor pairs them.
PKCS11_KEY* KeyFor(PKCS11_CERT& certificate, const TokenObjects& objects) {
  for (unsigned i = 0; i < objects.keyCount; ++i) {
    PKCS11_KEY& key = objects.keys[i];
    // An equal id is enough here, without comparing public keys. FindSigner passes the key it
    // settles on to CertificateFor, which does compare them.
    if (key.id_len > 0 && IdOf(key) == IdOf(certificate)) return &key;
  }
  for (unsigned i = 0; i < objects.keyCount; ++i) {
    const PrivateKey evpKey = KeyOf(objects.keys[i]);
    if (Pairs(certificate, evpKey.get())) return &objects.keys[i];
  }
  return nullptr;
}

// The private keys the URI names: by their own label and id, or, for type=cert, those beside
// the certificates it names.
std::vector<PKCS11_KEY*> NamedKeys(const TokenObjects& objects, const Pkcs11Uri& uri,
                                   std::vector<PKCS11_CERT*>& namedCertificates) {
  std::vector<PKCS11_KEY*> keys;
  for (unsigned i = 0; i < objects.certificateCount; ++i) {
    // Collected even if no key turns up, so that FindSigner can tell a certificate without a key
    // from a URI that matches nothing.
    if (ObjectAllowed(objects.certificates[i], uri, "cert")) {
      namedCertificates.push_back(&objects.certificates[i]);
    }
  }
  if (uri.Value("type") == QByteArray("cert")) {
    for (PKCS11_CERT* certificate : namedCertificates) {
      // A certificate with no key beside it adds nothing, so the result may be shorter than the
      // list of certificates.
      if (PKCS11_KEY* key = KeyFor(*certificate, objects)) keys.push_back(key);
    }
    return keys;
  }
  for (unsigned i = 0; i < objects.keyCount; ++i) {
    if (ObjectAllowed(objects.keys[i], uri, "private")) keys.push_back(&objects.keys[i]);
  }
  return keys;
}

}  // namespace

struct Pkcs11Session::State {
  QString modulePath;
  PKCS11_CTX* context = nullptr;
  PKCS11_SLOT* slotList = nullptr;
  unsigned slotCount = 0;
  bool loaded = false;

  // The slots are released while the module is still loaded, and the context is freed last because
  // both earlier steps use it. Each step has its own test, so a state that Open gave up on halfway
  // is undone only as far as it got.
  ~State() {
    if (slotList != nullptr) PKCS11_release_all_slots(context, slotList, slotCount);
    if (loaded) PKCS11_CTX_unload(context);
    if (context != nullptr) PKCS11_CTX_free(context);
  }

  // The slots holding an initialised token that `uri` allows.
  std::vector<PKCS11_SLOT*> Tokens(const Pkcs11Uri& uri) const {
    std::vector<PKCS11_SLOT*> found;
    for (unsigned i = 0; i < slotCount; ++i) {
      PKCS11_SLOT* slot = &slotList[i];
      // An empty slot has a null token, which TokenAllowed would dereference, so that test comes
      // first.
      if (slot->token != nullptr && slot->token->initialized && TokenAllowed(context, slot, uri)) {
        found.push_back(slot);
      }
    }
    return found;
  }
};

Pkcs11Session::Pkcs11Session(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// State.
Pkcs11Session::~Pkcs11Session() = default;

std::shared_ptr<Pkcs11Session> Pkcs11Session::Open(const QString& modulePath) {
  // Checked first: libp11 would print the loader's complaint on standard error.
  const QFileInfo file(modulePath);
  if (!file.isFile()) throw SignError(SignErrorCode::kNoSuchModule, {modulePath});
  // From here on a throw destroys `state`, which undoes the steps already taken.
  auto state = std::make_unique<State>();
  state->modulePath = modulePath;
  state->context = PKCS11_CTX_new();
  if (state->context == nullptr) {
    throw SignError(SignErrorCode::kCannotLoadModule, {modulePath, ReasonOr("no memory")});
  }
  ClearOpenSslErrors();
  if (PKCS11_CTX_load(state->context, QFile::encodeName(modulePath).constData()) != 0) {
    throw SignError(SignErrorCode::kCannotLoadModule,
                    {modulePath, ReasonOr("not a PKCS#11 module")});
  }
  // Set only after a successful load, so that the destructor does not unload a module that never
  // loaded.
  state->loaded = true;
  if (PKCS11_enumerate_slots(state->context, &state->slotList, &state->slotCount) != 0) {
    // Keeps the destructor from releasing a slot list that was not filled.
    state->slotList = nullptr;
    throw SignError(SignErrorCode::kCannotListSlots, {modulePath, ReasonOr("no reason given")});
  }
  // The constructor is private, which std::make_shared could not call.
  return std::shared_ptr<Pkcs11Session>(new Pkcs11Session(std::move(state)));
}

Pkcs11Session::Signer Pkcs11Session::FindSigner(const Pkcs11Uri& uri,
                                                const std::function<SecretText()>& pin) {
  const std::vector<PKCS11_SLOT*> tokens = state_->Tokens(uri);
  if (tokens.empty()) {
    throw SignError(SignErrorCode::kNoSuchToken, {uri.Shown(), state_->modulePath});
  }
  if (tokens.size() > 1) {
    throw SignError(SignErrorCode::kSeveralTokens,
                    {uri.Shown(), state_->modulePath, QString::number(tokens.size())});
  }
  PKCS11_SLOT* slot = tokens.front();
  // The PIN is asked for only once exactly one token is left, and before the objects are read,
  // since a token may hide its private keys until the login.
  if (NeedsLogIn(slot)) LogIn(slot, pin());
  const TokenObjects objects = ReadObjects(slot->token, true);
  std::vector<PKCS11_CERT*> namedCertificates;
  const std::vector<PKCS11_KEY*> keys = NamedKeys(objects, uri, namedCertificates);
  const QString token = Label(slot->token);
  if (keys.empty() && !namedCertificates.empty()) {
    throw SignError(SignErrorCode::kCertificateWithoutKey,
                    {token, NameOf(*namedCertificates.front())});
  }
  if (keys.empty()) throw SignError(SignErrorCode::kNothingOnToken, {token, uri.Shown()});
  if (keys.size() > 1) {
    throw SignError(SignErrorCode::kSeveralKeys,
                    {token, uri.Shown(), QString::number(keys.size())});
  }
  Signer signer;
  signer.token = token;
  signer.key = KeyOf(*keys.front());
  if (signer.key == nullptr) {
    throw SignError(SignErrorCode::kCannotReadToken, {token, ReasonOr("no reason given")});
  }
  // Looked up from the key even when the URI named a certificate, so the pair returned has
  // matching public halves.
  PKCS11_CERT* certificate = CertificateFor(*keys.front(), signer.key.get(), objects);
  if (certificate == nullptr) {
    throw SignError(SignErrorCode::kKeyWithoutCertificate, {token, NameOf(*keys.front())});
  }
  signer.certificate = Owned(certificate->x509);
  signer.tokenCertificates.reset(sk_X509_new_null());
  for (unsigned i = 0; i < objects.certificateCount; ++i) {
    X509* other = objects.certificates[i].x509;
    // The stack takes over the reference that release() gives up, and FreeCertificates drops it
    // later. The signer's own certificate is among these too.
    if (other != nullptr) sk_X509_push(signer.tokenCertificates.get(), Owned(other).release());
  }
  return signer;
}

std::vector<Pkcs11Session::Listed> Pkcs11Session::ListCertificates(const Pkcs11Uri& uri,
                                                                   const SecretText* pin) {
  std::vector<Listed> listed;
  for (PKCS11_SLOT* slot : state_->Tokens(uri)) {
    // Keys count as visible if the token asks for no login, or if it does and a PIN was given. An
    // earlier login does not count when `pin` is null.
    bool keysVisible = !slot->token->loginRequired;
    if (pin != nullptr && slot->token->loginRequired) {
      if (NeedsLogIn(slot)) LogIn(slot, *pin);
      keysVisible = true;
    }
    const TokenObjects objects = ReadObjects(slot->token, keysVisible);
    for (unsigned i = 0; i < objects.certificateCount; ++i) {
      PKCS11_CERT& certificate = objects.certificates[i];
      // X509_check_ca gives several non-zero values for different signs of an authority, such as a
      // self-signed version 1 certificate, so anything but 0 is left out.
      if (certificate.x509 == nullptr || X509_check_ca(certificate.x509) != 0) continue;
      Listed entry{Text(slot->token->label), Text(slot->token->serialnr), IdOf(certificate),
                   Text(certificate.label),  Owned(certificate.x509),     std::nullopt};
      // Left unset when the keys were not read, so that an unknown answer is not shown as "no
      // key".
      if (keysVisible) entry.hasKey = KeyFor(certificate, objects) != nullptr;
      listed.push_back(std::move(entry));
    }
  }
  return listed;
}

}  // namespace sealmaker::sign
