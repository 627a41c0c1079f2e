#pragma once

// The kind of a message, in this order.
enum class ChatMessageType { text, voice };
