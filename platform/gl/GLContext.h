#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <memory>

namespace gl {

// One OpenGL ES 1.1 context on the process's EGL display. The display is Mesa's surfaceless
// platform, so contexts work with or without a window system; a context draws into frame
// buffer objects only. A context is current on at most one thread at a time: whoever makes
// it current releases it before another thread needs it.
class GLContext {
public:
    // A new context; with share, its textures are those of share's group.
    static foundation::Result<std::unique_ptr<GLContext>> create(const GLContext* share = nullptr);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes this context current on the calling thread; false when EGL refuses (it is
    // current on another thread).
    bool makeCurrent();
    bool isCurrent() const;
    // Leaves the calling thread without a current context.
    static bool clearCurrent();
    // A number that no other context of the process ever has, for telling apart the GL state
    // of different contexts (an address may be reused by a later context).
    std::uint64_t serial() const { return m_serial; }
    // The serial of the calling thread's current context, 0 for none.
    static std::uint64_t currentSerial();

    // Remembers the calling thread's current context and makes it current again (or none)
    // when it goes.
    class Restorer {
    public:
        Restorer();
        ~Restorer();
        Restorer(const Restorer&) = delete;
        Restorer& operator=(const Restorer&) = delete;

    private:
        void* m_previous;
        std::uint64_t m_previousSerial;
    };

private:
    GLContext(void* context, std::uint64_t serial) : m_context(context), m_serial(serial) {}

    void* m_context; // EGLContext
    std::uint64_t m_serial;
};

} // namespace gl
