#pragma once
// The plain singleton base: a system created on first use that lives for the whole process.
// Usage: class GL_Time : public Singleton<GL_Time> { ... };  GL_Time::instance().Init();

namespace velmora {

template <typename T>
class Singleton {
 public:
  static T& instance() {
    static T* inst = nullptr;  // created on first use, never destroyed before exit
    if (inst == nullptr) inst = new T();
    return *inst;
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
};

}  // namespace velmora
