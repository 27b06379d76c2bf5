export const Link = () => (
  <p>
    <a href="https://example.com">see http://x</a> {/* eslint-disable-line no-console -- in JSX text */}
    it's // not a comment
    {/* eslint-disable-next-line no-alert */}
    {alert(1)}
  </p>
);
