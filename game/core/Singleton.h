#pragma once
// The plain singleton base: a system created on first use that lives for the whole process.
// Usage: class GL_Time : public Singleton<GL_Time> { ... };  GL_Time::instance().Init();

namespace velmora {

template <typename T>
class Singleton {
 public:
  static T& instance() {
    if (_inst == nullptr) _inst = new T();  // created on first use, never destroyed before exit
    return *_inst;
  }

  // Drops the instance; the next access makes a fresh one. For tests that need a system in
  // its initial state: game code keeps its systems for the whole process.
  static void DestroyInstance() {
    delete _inst;
    _inst = nullptr;
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  static inline T* _inst = nullptr;
};

}  // namespace velmora
