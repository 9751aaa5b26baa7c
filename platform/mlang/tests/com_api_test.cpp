/*
 * Exercises the COM layer around the multi-language service. It covers per-thread CoInitializeEx
 * and CoUninitialize counting, and CoCreateInstance results for each mix of class, outer object,
 * context and interface. It also checks that registration depends on mlang.dll and its
 * DllGetClassObject export, plus the object's reference count, identity and method-table order.
 * MultiLanguageTest tests start with the fixture's single reference, which TearDown expects
 * Release to bring to 0, so their own AddRef and Release calls must balance.
 */
#include <gtest/gtest.h>

#include "ce/mlang.h"
#include "ce/modules.h"
#include "kernel/builtin_modules.h"
#include "mlang/tests/mlang_fixture.h"

namespace ce::mlang::testing {
namespace {

// A class identifier that no module serves, so CoCreateInstance must answer REGDB_E_CLASSNOTREG
// for it.
constexpr CLSID kUnknownClass = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
// A non-null address that is never dereferenced. It is passed as an outer object and preset into
// out-pointers, so a test can see that a failing call cleared them.
IUnknown* const kSomeOuter = reinterpret_cast<IUnknown*>(0x1000);

// Uses no fixture because it drives the init sequence itself. After the two accepted calls the
// count is 2 and rejected calls add nothing, so the first CoUninitialize leaves 1 and creation
// still works. The second CoUninitialize ends COM, and only then may another model be chosen.
TEST(ComInitializeTest, CountsPerThreadAndKeepsTheFirstModel) {
  ce::testing::TestDevice device;
  EXPECT_EQ(CoInitializeEx(reinterpret_cast<void*>(1), COINIT_MULTITHREADED), E_INVALIDARG);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // A repeat with the same model answers S_FALSE but still counts; another model while COM is up
  // fails with RPC_E_CHANGED_MODE.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  ASSERT_NE(object, nullptr);
  object->Release();
  CoUninitialize();
  // COM has ended on the thread: nothing is created, and an extra end does no harm.
  object = kSomeOuter;
  EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();
}

struct CreateCase {
  const char* name;
  const CLSID* clsid;
  IUnknown* outer;
  DWORD context;
  const IID* iid;
  HRESULT expected;
};

// One row per outcome. The two successes differ in context and interface; the failures cover a
// missing interface, aggregation, a local-server-only context and an unknown class.
const CreateCase kCreateCases[] = {
    {"service as IMultiLanguage", &CLSID_CMultiLanguage, nullptr, CLSCTX_ALL,
     &IID_IMultiLanguage, S_OK},
    {"service as IUnknown", &CLSID_CMultiLanguage, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown,
     S_OK},
    {"interface the object lacks", &CLSID_CMultiLanguage, nullptr, CLSCTX_ALL,
     &IID_IEnumCodePage, E_NOINTERFACE},
    {"aggregation", &CLSID_CMultiLanguage, kSomeOuter, CLSCTX_ALL, &IID_IUnknown,
     CLASS_E_NOAGGREGATION},
    {"out-of-process only", &CLSID_CMultiLanguage, nullptr, CLSCTX_LOCAL_SERVER, &IID_IUnknown,
     REGDB_E_CLASSNOTREG},
    {"class nobody serves", &kUnknownClass, nullptr, CLSCTX_ALL, &IID_IUnknown,
     REGDB_E_CLASSNOTREG},
};

TEST_F(ComTest, CoCreateInstanceCases) {
  for (const CreateCase& c : kCreateCases) {
    SCOPED_TRACE(c.name);
    IUnknown* object = kSomeOuter;
    HRESULT result = CoCreateInstance(*c.clsid, c.outer, c.context, *c.iid,
                                      reinterpret_cast<void**>(&object));
    EXPECT_EQ(result, c.expected);
    if (SUCCEEDED(result)) {
      ASSERT_NE(object, nullptr);
      // A new object holds only the reference handed out, so one Release reaches 0.
      EXPECT_EQ(object->Release(), 0u);
    } else {
      EXPECT_EQ(object, nullptr);
    }
  }
  // A null out-pointer is rejected with E_POINTER.
  EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
            E_POINTER);
}

TEST_F(ComTest, AMissingServerModuleLeavesTheClassUnregistered) {
  IMultiLanguage* service = nullptr;
  {
    // With the module hidden the class has no server. With only DllGetClassObject hidden the
    // module is found but gives no class object, hence CO_E_ERRORINDLL.
    ce::HiddenModule hidden(u"mlang.dll");
    EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                               reinterpret_cast<void**>(&service)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(service, nullptr);
  }
  {
    ce::HiddenExport hidden(u"mlang.dll", "DllGetClassObject");
    EXPECT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                               reinterpret_cast<void**>(&service)),
              CO_E_ERRORINDLL);
  }
  // Back again once the module is there.
  ASSERT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                             reinterpret_cast<void**>(&service)),
            S_OK);
  service->Release();
}

TEST_F(ComTest, ProgramsFindTheEntryPointsByName) {
  HMODULE ole = LoadLibraryW(u"ole32.dll");
  ASSERT_NE(ole, nullptr);
  // The address found by name must be the very function the test links against.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(ole, u"CoCreateInstance")),
            reinterpret_cast<void*>(&CoCreateInstance));
  EXPECT_NE(GetProcAddressW(ole, u"CoInitializeEx"), nullptr);
  FreeLibrary(ole);
  HMODULE mlang = LoadLibraryW(u"mlang.dll");
  ASSERT_NE(mlang, nullptr);
  EXPECT_NE(GetProcAddressW(mlang, u"DllGetClassObject"), nullptr);
  FreeLibrary(mlang);
}

TEST_F(MultiLanguageTest, IsReferenceCountedAndHasOneIdentity) {
  // This returns 2 because the fixture already holds one reference.
  EXPECT_EQ(service_->AddRef(), 2u);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(service_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(service_));
  // QueryInterface added a reference, making 3, so this Release leaves 2 and the next leaves the
  // fixture's 1.
  EXPECT_EQ(unknown->Release(), 2u);
  EXPECT_EQ(service_->Release(), 1u);
  void* other = kSomeOuter;
  EXPECT_EQ(service_->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

// A program built elsewhere calls through the method table by position: the methods must
// sit in the documented order.
TEST_F(MultiLanguageTest, MethodTableFollowsTheDocumentedOrder) {
  using IsConvertibleSlot = HRESULT (*)(IMultiLanguage*, DWORD, DWORD);
  using FromUnicodeSlot = HRESULT (*)(IMultiLanguage*, DWORD*, DWORD, WCHAR*, UINT*, CHAR*, UINT*);
  using NumberSlot = HRESULT (*)(IMultiLanguage*, UINT*);
  // The object's first word points at its method table. Slots 0 to 2 belong to IUnknown, so in
  // declared order GetNumberOfCodePageInfo is slot 3, IsConvertible slot 8 and
  // ConvertStringFromUnicode slot 11.
  void** table = *reinterpret_cast<void***>(service_);

  UINT count = 0;
  EXPECT_EQ(reinterpret_cast<NumberSlot>(table[3])(service_, &count), S_OK);
  EXPECT_GT(count, 30u);
  auto is_convertible = reinterpret_cast<IsConvertibleSlot>(table[8]);
  EXPECT_EQ(is_convertible(service_, 1252, 932), S_OK);
  EXPECT_EQ(is_convertible(service_, 1252, 54321), S_FALSE);

  WCHAR text[] = u"\u00C0";
  UINT source_size = 1;
  CHAR bytes[4] = {};
  UINT size = sizeof bytes;
  DWORD mode = 0;
  // Same conversion as the 1251 best-fit row of the conversion table: U+00C0 becomes the single
  // byte 'A'.
  EXPECT_EQ(reinterpret_cast<FromUnicodeSlot>(table[11])(service_, &mode, 1251, text,
                                                         &source_size, bytes, &size),
            S_OK);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(bytes[0], 'A');
}

}  // namespace
}  // namespace ce::mlang::testing
