#pragma once
// Vertex buffers of the meshes being drawn. Meshes are immutable once shared, so a mesh is
// uploaded once; buffers of meshes nobody holds any more are freed by collect().
#include <memory>
#include <unordered_map>

#include "platform/gl/gl_api.h"
#include "platform/render/mesh.h"

namespace kart {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Vec3 centre{0.0f};  // bounding sphere in the mesh's space
  float radius = 0;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;
  ~GlMeshCache();

  const GpuMesh& get(const MeshPtr& mesh);
  void collect();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GpuMesh gpu;
  };
  static GpuMesh upload(const Mesh& mesh);
  static void release(GpuMesh& gpu);
  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace kart
