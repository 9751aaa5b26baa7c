// The objects behind GDI handles: bitmaps, pens, brushes, fonts and regions.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "ce/gdi_types.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "kernel/handle_table.h"

namespace ce::gdi {

enum class ObjectType { Bitmap, Pen, Brush, Font, Region };

class GdiObject : public KernelObject {
 public:
  explicit GdiObject(ObjectType type) : type_(type) {}
  ObjectType Type() const { return type_; }
  // Stock objects live for the whole process: deleting them is a harmless no-op.
  bool IsStock() const { return stock_; }
  void MarkStock() { stock_ = true; }

 private:
  ObjectType type_;
  bool stock_ = false;
};

enum class BitmapKind { DeviceDependent, DibSection };

class BitmapObject : public GdiObject {
 public:
  BitmapObject(std::shared_ptr<Surface> surface, BitmapKind kind)
      : GdiObject(ObjectType::Bitmap), surface_(std::move(surface)), kind_(kind) {}
  Surface& Pixels() const { return *surface_; }
  BitmapKind Kind() const { return kind_; }
  // A bitmap is selected into at most one device context at a time.
  std::atomic<int> selections{0};

 private:
  std::shared_ptr<Surface> surface_;
  BitmapKind kind_;
};

class PenObject : public GdiObject {
 public:
  explicit PenObject(LOGPEN pen) : GdiObject(ObjectType::Pen), pen(pen) {}
  bool IsNull() const { return pen.lopnStyle == PS_NULL; }
  int Width() const { return pen.lopnWidth.x < 1 ? 1 : pen.lopnWidth.x; }
  LOGPEN pen;
};

class BrushObject : public GdiObject {
 public:
  explicit BrushObject(LOGBRUSH brush) : GdiObject(ObjectType::Brush), brush(brush) {}
  bool IsNull() const { return brush.lbStyle == BS_NULL; }
  LOGBRUSH brush;
};

class FontObject : public GdiObject {
 public:
  explicit FontObject(const LOGFONTW& font) : GdiObject(ObjectType::Font), font(font) {}
  LOGFONTW font;
};

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(Region region) : GdiObject(ObjectType::Region), region(std::move(region)) {}
  Region region;
};

// Registers a new object and gives its handle (0 when the table is full).
uintptr_t AddObject(std::shared_ptr<GdiObject> object);

template <class T>
std::shared_ptr<T> LookupObject(const void* handle) {
  return HandleTable::Instance().Lookup<T>(handle, HandleKind::GdiObject);
}

// The stock object's handle; created on first use.
HGDIOBJ StockObject(int index);
// The default bitmap of a new memory DC: one monochrome pixel.
HBITMAP DefaultBitmap();

// The bitmap whose handle has these low 32 bits (the escape form of TransparentImage carries
// handles in 32-bit words); null when none lives.
std::shared_ptr<BitmapObject> BitmapByLowBits(uint32_t low);
void RememberBitmap(uintptr_t handle);
void ForgetBitmap(uintptr_t handle);

// The handheld's fixed colours of the system colour indices.
COLORREF SystemColor(int index);
constexpr int kSystemColorCount = 27;

}  // namespace ce::gdi
