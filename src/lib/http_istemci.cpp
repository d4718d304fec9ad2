// HTTP client: written next
