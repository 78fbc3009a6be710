// A list of pointers that holds one pointer in place and moves to the heap from
// the second on: most objects are bound to one variable and most variables to one
// object, and a document holds hundreds of thousands of them. It reads like the
// std::vector it stands for (iterators are plain pointers) and turns into one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace glyph {

template <class T>
class CPointerList {
    static_assert(std::is_pointer_v<T>, "CPointerList holds pointers");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CPointerList() = default;
    CPointerList(std::initializer_list<T> items) { Assign(items.begin(), items.size()); }
    CPointerList(const CPointerList& other) { Assign(other.data(), other.size()); }
    CPointerList(CPointerList&& other) noexcept { Take(other); }
    CPointerList& operator=(const CPointerList& other)
    {
        if (this != &other)
            Assign(other.data(), other.size());
        return *this;
    }
    CPointerList& operator=(CPointerList&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~CPointerList() { Release(); }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    T* data() { return OnHeap() ? m_heap : &m_one; }
    const T* data() const { return OnHeap() ? m_heap : &m_one; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void push_back(T item)
    {
        Reserve(m_size + 1);
        data()[m_size++] = item;
    }
    iterator insert(const_iterator at, T item)
    {
        const std::size_t index = static_cast<std::size_t>(at - begin());
        Reserve(m_size + 1);
        T* items = data();
        std::move_backward(items + index, items + m_size, items + m_size + 1);
        items[index] = item;
        ++m_size;
        return items + index;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* items = data();
        const auto from = static_cast<std::size_t>(first - items);
        const auto to = static_cast<std::size_t>(last - items);
        std::move(items + to, items + m_size, items + from);
        m_size -= static_cast<std::uint32_t>(to - from);
        return items + from;
    }
    void clear() { m_size = 0; }

    friend bool operator==(const CPointerList& a, const CPointerList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CPointerList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return m_capacity > 1; }

    void Reserve(std::size_t wanted)
    {
        if (wanted <= m_capacity)
            return;
        const std::size_t capacity = std::max<std::size_t>(wanted, std::size_t{m_capacity} * 2);
        auto items = std::make_unique<T[]>(capacity);
        std::copy(begin(), end(), items.get());
        Release();
        m_heap = items.release();
        m_capacity = static_cast<std::uint32_t>(capacity);
    }
    void Assign(const T* items, std::size_t count)
    {
        m_size = 0;
        Reserve(count);
        std::copy(items, items + count, data());
        m_size = static_cast<std::uint32_t>(count);
    }
    void Release()
    {
        if (OnHeap())
            delete[] m_heap;
        m_one = nullptr;
        m_capacity = 1;
    }
    void Take(CPointerList& other)
    {
        if (other.OnHeap())
            m_heap = other.m_heap;
        else
            m_one = other.m_one;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_one = nullptr;
        other.m_size = 0;
        other.m_capacity = 1;
    }

    union {
        T m_one = nullptr; // the one pointer held in place
        T* m_heap;         // the pointers, from the second on
    };
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 1;
};

} // namespace glyph
