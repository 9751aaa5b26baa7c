// GIF through giflib, record by record, so that sizes are checked before anything is made
// (the library's whole-file reader would take the declared sizes on trust). The first image
// is the picture; the area of the logical screen it leaves open is transparent.
#include <algorithm>

#include <gif_lib.h>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

int ReadFromStream(GifFileType* gif, GifByteType* data, int length) {
  if (length <= 0) return 0;
  auto* stream = static_cast<ImageStream*>(gif->UserData);
  return static_cast<int>(stream->Read(data, static_cast<size_t>(length)));
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// The rows of an interlaced image in the order they are stored.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

Result<Picture> ReadImage(GifFileType* gif, int transparent) {
  const GifImageDesc& desc = gif->Image;
  int64_t right = int64_t{desc.Left} + desc.Width;
  int64_t bottom = int64_t{desc.Top} + desc.Height;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) return Error{ERROR_INVALID_DATA};
  CE_TRY_STATUS(CheckPictureSize(desc.Width, desc.Height));
  int64_t width = std::max<int64_t>(gif->SWidth, right);
  int64_t height = std::max<int64_t>(gif->SHeight, bottom);
  CE_TRY_STATUS(CheckPictureSize(width, height));
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || !map->Colors || map->ColorCount <= 0) return Error{ERROR_INVALID_DATA};

  Result<Picture> made = MakePicture(width, height);
  if (!made) return made.error();
  Picture& picture = *made;
  for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 0;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  for (int y : RowOrder(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return Error{ERROR_INVALID_DATA};
    uint8_t* out = picture.Row(desc.Top + y) + static_cast<size_t>(desc.Left) * 4;
    for (int x = 0; x < desc.Width; ++x, out += 4) {
      int index = line[static_cast<size_t>(x)];
      if (index == transparent) continue;
      // An index past the colour table is damage; it shows as the table's first colour.
      const GifColorType& colour = map->Colors[index < map->ColorCount ? index : 0];
      out[0] = colour.Red;
      out[1] = colour.Green;
      out[2] = colour.Blue;
      out[3] = 255;
    }
  }
  return made;
}

}  // namespace

Result<Picture> ReadGif(ImageStream& stream) {
  int error = 0;
  GifCloser closer{DGifOpen(&stream, &ReadFromStream, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) return Error{error == D_GIF_ERR_NOT_ENOUGH_MEM ? DWORD{ERROR_NOT_ENOUGH_MEMORY} : DWORD{ERROR_INVALID_DATA}};
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return Error{ERROR_INVALID_DATA};
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif) != GIF_OK) return Error{ERROR_INVALID_DATA};
        return ReadImage(gif, transparent);
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return Error{ERROR_INVALID_DATA};
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
          GraphicsControlBlock control{};
          if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        }
        while (block) {
          if (DGifGetExtensionNext(gif, &block) != GIF_OK) return Error{ERROR_INVALID_DATA};
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
      default:
        return Error{ERROR_INVALID_DATA};  // no image at all
    }
  }
}

}  // namespace ce::imgdecmp
