module.exports = {
  rules: { "react/prop-types": "off" },
};
