// "mlang.dll" as COM finds it: the class factory of the multi-language service, handed out
// by the module's DllGetClassObject, and the class's registration.
#include "ce/mlang.h"
#include "kernel/builtin_modules.h"
#include "mlang/com_classes.h"
#include "mlang/multi_language.h"

namespace {

// One factory for the process: it holds no state, so its count is not kept.
class MultiLanguageFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppvObject = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                           void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    ce::mlang::MultiLanguage* object = ce::mlang::MultiLanguage::Create();
    if (!object) return E_OUTOFMEMORY;
    HRESULT result = object->QueryInterface(riid, ppvObject);
    object->Release();  // the caller's interface holds the object, or nothing does
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

MultiLanguageFactory g_factory;

HRESULT MlangGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, CLSID_CMultiLanguage)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

HRESULT MlangCanUnloadNow() { return S_FALSE; }

const bool kMlangServer = [] {
  ce::AddBuiltinExports(
      u"mlang.dll",
      {
          {"DllGetClassObject", 0, reinterpret_cast<void*>(&MlangGetClassObject)},
          {"DllCanUnloadNow", 0, reinterpret_cast<void*>(&MlangCanUnloadNow)},
      });
  ce::com::RegisterInprocServer(CLSID_CMultiLanguage, u"mlang.dll");
  return true;
}();

}  // namespace
