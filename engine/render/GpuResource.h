#pragma once
// A handle the GPU back end hangs on CPU-side resources (meshes, textures). The CPU side never
// looks inside; the headless back end leaves it empty.

#include <cstdint>
#include <memory>

namespace eng {

class GpuResource {
 public:
  virtual ~GpuResource() = default;
};

struct GpuSlot {
  std::shared_ptr<GpuResource> resource;
  uint64_t uploadedVersion = 0;
  // Copies of a resource get their own upload.
  GpuSlot() = default;
  GpuSlot(const GpuSlot&) {}
  GpuSlot& operator=(const GpuSlot&) {
    resource.reset();
    uploadedVersion = 0;
    return *this;
  }
};

}  // namespace eng
