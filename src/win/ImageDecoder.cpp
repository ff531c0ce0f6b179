/*
 * Turns an encoded picture into 32-bit pixels through a chain of WIC objects: stream, decoder,
 * first frame, format converter. Each stage pulls from the one before, and any failure returns
 * false. Resources take the same path once they are located in the program's module.
 */
#include "win/ImageDecoder.h"

#include <windows.h>
#include <wincodec.h>

#include "win/ComInit.h"
#include "win/ResourceOwners.h"

namespace quelmar {

bool DecodeImage(const void* data, size_t size, Bgra32Image& out) {
    // The stream takes its length as a DWORD, so larger sizes are refused before the cast.
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    // Declared before the COM pointers so that it is destroyed after them.
    ComInit com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.PutVoid())))
        return false;
    ComPtr<IWICStream> stream;
    // The stream reads the caller's memory in place, so `data` must stay valid until the pixels
    // are copied.
    if (FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), DWORD(size))))
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put())))
        return false;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Put()))) return false;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    UINT width = 0, height = 0;
    // At the 16384 limit the buffer is 16384 × 16384 × 4 bytes, 1 GiB, which still fits the UINT
    // that CopyPixels takes.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    Bgra32Image image;
    image.Width = int(width);
    image.Height = int(height);
    image.Pixels.resize(size_t(width) * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, UINT(image.Pixels.size()), image.Pixels.data()))) return false;
    // Assigned only after the last step that can fail, which keeps `out` unchanged on failure.
    out = std::move(image);
    return true;
}

bool DecodeImageResource(const char* name, Bgra32Image& out) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    // The pointer leads into the loaded module itself, so there is nothing to free.
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data && DecodeImage(data, SizeofResource(module, found), out);
}

}  // namespace quelmar
